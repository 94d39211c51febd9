#!/usr/bin/env bash
# Saving a PJF with ten elements in every list: statements sent per save (from the server's
# statement log) and milliseconds on loopback, native and ODBC path side by side.
#   bash benchmarks/run_pjfsave.sh [build folder]     (default build/)
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/bench_server.sh"
bench_on_exit() { [ -z "${ZAT_KEEP_LOG:-}" ] || cp "$ZAT_PG_DIR/log/pg.log" "$ZAT_KEEP_LOG"; }
bench_start bench_pjfsave "${1:-}" "zat_template"
PGPASSWORD=$ZAT_PG_ADMIN_PASSWORD psql -X -q -U postgres -d postgres -c "ALTER DATABASE bench SET log_statement = 'all'" >/dev/null
log="$ZAT_PG_DIR/log/pg.log"
"$bin" --count-statements
python3 - "$log" <<'PY'
import re, sys
lines = open(sys.argv[1], encoding="utf-8", errors="replace").read().splitlines()
def between(a, b):
    s = next(i for i, l in enumerate(lines) if a in l)
    e = next(i for i, l in enumerate(lines) if b in l and i > s)
    return [l for l in lines[s + 1:e] if re.search(r"LOG:\s+(statement|execute)", l)]
for kind in ("new", "mod"):
    st = between(f"bench-{kind}-start", f"bench-{kind}-end")
    calls = sum(1 for l in st if "pkg_pjf." in l.lower())
    print(f"{'new PJF' if kind == 'new' else 'modification'}: {len(st)} round trips per save ({calls} package calls; the native driver sends PREPARE, EXECUTE and DEALLOCATE for each)")
PY
PGPASSWORD=$ZAT_PG_ADMIN_PASSWORD psql -X -q -U postgres -d postgres -c "ALTER DATABASE bench RESET log_statement" >/dev/null
out=$(mktemp)
"$bin" --benchmark_format=json --benchmark_out="$out" --benchmark_out_format=json >/dev/null
python3 - "$out" <<'PY'
import json, sys
t = {b["name"]: b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]}
for path in ("native", "odbc"):
    n, m = t[f"saveNew/{path}"], t[f"saveModification/{path}"]
    print(f"{path:6}: new PJF {n:7.1f} ms   modification {m:7.1f} ms")
print(f"odbc/native: new {t['saveNew/odbc']/t['saveNew/native']:.2f}x   "
      f"modification {t['saveModification/odbc']/t['saveModification/native']:.2f}x")
PY
