#!/usr/bin/env bash
# Measures the PJF browser's load of every row of VW_PJF over N generated PJF against
# the bare query, side by side in one run, and prints the ratio, the time to the first rows
# (and its share of the full load) and the peak memory of each. JIT is off for the database.
# The browser's peak is the process's resident high-water mark during its loads; held is the
# resident size with the last load's rows in the grid; storage is what the grid's store
# allocated, beside the UTF-8 size of the text it holds.
# Further benchmark programs (another build's, to compare) run after it on the same rows.
# PJF_LIST_COPIES=K adds K copies of the generated list's rows under other numbers, for list
# sizes the generator takes long to make (the rows' texts are then those of N PJF).
#   bash benchmarks/run_pjf.sh [BUILD_DIR] [N] [OTHER_BENCH_PJF...]   (default build/, 100000)
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/bench_server.sh"
bench_start bench_pjf "${1:-}" "zat_template"
bash "$bench_root/server/tools/zat-bulk-data" -U zat bench "${2:-100000}"
if [ "${PJF_LIST_COPIES:-0}" -gt 0 ]; then
  rest=$(psql -X -At -U zat -d bench -c "SELECT string_agg(quote_ident(column_name), ', ' ORDER BY ordinal_position)
    FROM information_schema.columns WHERE table_name = 'pjf_lista' AND column_name <> 'nro_cliente'")
  psql -X -q -U zat -d bench -c "INSERT INTO pjf_lista (nro_cliente, $rest)
    SELECT nro_cliente + k * 10000000, $rest FROM pjf_lista, generate_series(1, $PJF_LIST_COPIES) k" -c "ANALYZE pjf_lista"
fi
# JIT compiling the list's plan costs more than the first rows themselves; the client's
# sessions run without it, and so do the benchmark's.
PGPASSWORD=$ZAT_PG_ADMIN_PASSWORD psql -X -q -U postgres -d postgres -c "ALTER DATABASE bench SET jit = off" >/dev/null
for b in "$bin" "${@:3}"; do
out=$(mktemp)
echo "== $b"
"$b" --benchmark_format=json --benchmark_out="$out" --benchmark_out_format=json >/dev/null
python3 - "$out" <<'PY'
import json, sys
b = {x["name"].split("/min_time")[0]: x for x in json.load(open(sys.argv[1]))["benchmarks"]}
q, l = b["bareQuery"], b["browserLoad"]
print(f"rows: {int(l['rows'])}")
print(f"bare query   {q['real_time']:8.1f} ms   peak {q['peak_MB']:7.1f} MB")
print(f"browser load {l['real_time']:8.1f} ms   peak {l['peak_MB']:7.1f} MB   first rows after {l['first_rows_ms']:.1f} ms")
print(f"browser held {l['held_rss_MB']:7.1f} MB resident; grid storage {l['grid_storage_MB']:7.1f} MB"
      f" for {l['grid_text_utf8_MB']:7.1f} MB of UTF-8 text ({l['grid_storage_MB']/l['grid_text_utf8_MB']:4.2f}x)")
print(f"browser/bare {l['real_time']/q['real_time']:5.2f}x")
print(f"first rows / full load {l['first_rows_ms']/l['real_time']*100:5.1f}%")
PY
done
