#!/usr/bin/env bash
# Measures fetching 100,000 rows x 10 columns: a raw libpq read (the floor), the rows read as
# text for grids, the per-value path of clsRecordset and a bare QSqlQuery, on the native and
# the ODBC path, side by side in one run, and prints the ratios to the floor.
#   bash benchmarks/run_dataaccess.sh [BUILD_DIR]      (default build/)
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/bench_server.sh"
bench_start bench_dataaccess "${1:-}"
psql -X -q -U zat -d bench <<'SQL'
CREATE TABLE bench_rows(id integer PRIMARY KEY, nombre varchar(40), apellido varchar(40), importe numeric(12,2),
  fecha timestamp, cantidad integer, codigo varchar(10), activo boolean, tasa numeric(6,3), obs text);
INSERT INTO bench_rows
SELECT g, 'Nombre ' || g, 'Apellido ' || (g % 977), (g * 13.37)::numeric(12,2), timestamp '2009-10-23' + g * interval '1 minute',
       g % 100, 'C' || (g % 5000), g % 2 = 0, (g % 1000) / 7.0, CASE WHEN g % 10 = 0 THEN NULL ELSE 'Observación ' || g END
  FROM generate_series(1, 100000) g;
ANALYZE bench_rows;
SQL

out=$(mktemp)
"$bin" --benchmark_format=json --benchmark_out="$out" --benchmark_out_format=json >/dev/null
python3 - "$out" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
t = {b["name"].split("/min_time")[0]: b["real_time"] for b in data["benchmarks"]}
floor = t["rawLibpqFetch"]
print(f"raw libpq (floor): {floor:8.1f} ms")
for path in ("native", "odbc"):
    text = t[f"rowTextFetch/{path}"]
    cls = t[f"clsRecordsetFetch/{path}"]
    bare = t[f"bareQueryFetch/{path}"]
    print(f"{path:6}: rows as text {text:8.1f} ms   values {cls:8.1f} ms   QSqlQuery {bare:8.1f} ms   "
          f"text/libpq {text/floor:5.2f}x   values/libpq {cls/floor:5.2f}x   QSqlQuery/libpq {bare/floor:5.2f}x")
PY
