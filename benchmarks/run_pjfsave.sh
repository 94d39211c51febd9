#!/usr/bin/env bash
# Saving a PJF with ten elements in every list, the calls sent one by one (before) and as one
# batch (after): statements per save (from the server's statement log), round trips per save
# (counted by the proxy, benchmarks/rtproxy.cpp), milliseconds on loopback, native and ODBC
# path, with the cost of keeping the PJF list (its triggers off), and milliseconds through the
# proxy adding nothing (its own cost), 0.5 ms (a LAN) and 20 ms (a branch office's VPN) to
# every round trip. All in one run.
#   bash benchmarks/run_pjfsave.sh [build folder]     (default build/)
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/bench_server.sh"
proxy_pid=
bench_on_exit() {
  [ -z "$proxy_pid" ] || kill "$proxy_pid" 2>/dev/null || true
  [ -z "${ZAT_KEEP_LOG:-}" ] || cp "$ZAT_PG_DIR/log/pg.log" "$ZAT_KEEP_LOG"
}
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
for mode in ("single", "batch"):
    for kind in ("new", "mod"):
        st = between(f"bench-{kind}-{mode}-start", f"bench-{kind}-{mode}-end")
        calls = sum(len(re.findall(r'pkg_pjf\.|"f":"pkg_', l, re.I)) for l in st)
        print(f"{mode:6} {'new PJF' if kind == 'new' else 'modification':12} {len(st):4} statements in the log "
              f"({calls} package calls)")
PY
PGPASSWORD=$ZAT_PG_ADMIN_PASSWORD psql -X -q -U postgres -d postgres -c "ALTER DATABASE bench RESET log_statement" >/dev/null


start_proxy 0
"$bin" --count-round-trips
stop_proxy
direct=$ZAT_PG_SOCKET:$ZAT_PG_PORT/bench
export ZAT_BENCH_SERVER=$direct

runs=$(mktemp -d)
"$bin" --benchmark_format=json --benchmark_out="$runs/loopback.json" --benchmark_out_format=json >/dev/null
# The run at 0 ms shows what the proxy itself adds.
for delay in 0 0.5 20; do
  start_proxy "$delay"
  # Slow saves take a few runs each; 20 ms times 300 round trips is six seconds a save.
  filter='native/(single|batch)$'
  [ "$delay" != 20 ] && filter='(native|odbc)/(single|batch)$'
  "$bin" --benchmark_filter="$filter" --benchmark_min_time=0.5 --benchmark_format=json \
    --benchmark_out="$runs/proxy_$delay.json" --benchmark_out_format=json >/dev/null
  stop_proxy
done
export ZAT_BENCH_SERVER=$direct
python3 - "$runs" <<'PY'
import json, os, sys
def load(name):
    return {b["name"]: b["real_time"] for b in json.load(open(os.path.join(sys.argv[1], name)))["benchmarks"]}
def table(title, t, paths):
    print(title)
    for path in paths:
        for kind, what in (("saveNew", "new PJF"), ("saveModification", "modification")):
            s, b = t.get(f"{kind}/{path}/single"), t.get(f"{kind}/{path}/batch")
            if s is None or b is None:
                continue
            print(f"  {path:6} {what:12}  single calls {s:8.1f} ms   batch {b:7.1f} ms   single/batch {s / b:6.1f}x")
lo = load("loopback.json")
table("loopback (Unix socket):", lo, ("native", "odbc"))
for kind, what in (("saveNew", "new PJF"), ("saveModification", "modification")):
    b, w = lo[f"{kind}/native/batch"], lo[f"{kind}/native/batch_without_list"]
    print(f"  keeping the PJF list, native {what:12}: batch {b:6.1f} ms, list triggers off {w:6.1f} ms "
          f"(+{b - w:.1f} ms, {b / w:.2f}x)")
table("through the proxy adding nothing (its own cost):", load("proxy_0.json"), ("native", "odbc"))
table("through the proxy, +0.5 ms per round trip:", load("proxy_0.5.json"), ("native", "odbc"))
table("through the proxy, +20 ms per round trip:", load("proxy_20.json"), ("native",))
PY
