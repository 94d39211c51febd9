#!/usr/bin/env bash
# Vouchers under load on a private server: 8 workstations x 100 vouchers saved and printed in
# one series at once, then the save of a header with 20 lines on the native and the ODBC path
# with the statements it sends (from the server's statement log; its round trips:
# run_facturasave.sh).
#   bash benchmarks/run_facturas.sh [build folder]     (default build/)
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/bench_server.sh"
bench_start bench_facturas "${1:-}" "zat_template"
"$bin" --concurrency 8 100
log="$ZAT_PG_DIR/log/pg.log"
PGPASSWORD=$ZAT_PG_ADMIN_PASSWORD psql -X -q -U postgres -d postgres -c "ALTER DATABASE bench SET log_statement = 'all'" >/dev/null
for driver in "PostgreSQL" "PostgreSQL Unicode"; do
  start=$(wc -l < "$log")
  "$bin" --save20 "$driver" 1 >/dev/null
  tail -n +"$((start + 1))" "$log" | python3 -c '
import re, sys
lines = sys.stdin.read().splitlines()
s = next(i for i, l in enumerate(lines) if "bench-save-start" in l)
e = next(i for i, l in enumerate(lines) if "bench-save-end" in l and i > s)
st = [l for l in lines[s + 1:e] if re.search(r"LOG:\s+(statement|execute)", l)]
print(f"{sys.argv[1]:18} statements of one save (header + 20 lines) in the statement log: {len(st)}")
' "$driver"
done
PGPASSWORD=$ZAT_PG_ADMIN_PASSWORD psql -X -q -U postgres -d postgres -c "ALTER DATABASE bench RESET log_statement" >/dev/null
"$bin" --save20 "PostgreSQL" 200
"$bin" --save20 "PostgreSQL Unicode" 200
