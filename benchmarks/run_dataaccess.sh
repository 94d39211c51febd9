#!/usr/bin/env bash
# Measures fetching 100,000 rows x 10 columns: psql's copy (the floor), a bare QSqlQuery and
# clsRecordset on the native and the ODBC path, side by side in one run, and prints the ratios.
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

floor_ms=$(python3 - <<'PY'
import subprocess, time
best = None
for _ in range(5):
    t = time.perf_counter()
    subprocess.run(["psql", "-X", "-q", "-U", "zat", "-d", "bench", "-c",
                    r"\copy (SELECT id, nombre, apellido, importe, fecha, cantidad, codigo, activo, tasa, obs FROM bench_rows) to '/dev/null'"],
                   check=True)
    d = (time.perf_counter() - t) * 1000
    best = d if best is None else min(best, d)
print(f"{best:.1f}")
PY
)
printf "psql \\copy (floor): %s ms\n" "$floor_ms"
out=$(mktemp)
"$bin" --benchmark_format=json --benchmark_out="$out" --benchmark_out_format=json >/dev/null
python3 - "$out" "$floor_ms" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
floor = float(sys.argv[2])
t = {b["name"].split("/min_time")[0]: b["real_time"] for b in data["benchmarks"]}
for path in ("native", "odbc"):
    bare = t[f"bareQueryFetch/{path}"]
    cls = t[f"clsRecordsetFetch/{path}"]
    print(f"{path:6}: QSqlQuery {bare:8.1f} ms   clsRecordset {cls:8.1f} ms   "
          f"clsRecordset/QSqlQuery {cls/bare:5.2f}x   QSqlQuery/psql {bare/floor:5.2f}x")
PY
