#!/usr/bin/env bash
# Measures the PJF browser's load of every row of VW_PJF over 100,000 generated PJF against
# the bare query, side by side in one run, and prints the ratio, the time to the first rows
# and the peak memory of each.
#   bash benchmarks/run_pjf.sh [BUILD_DIR]      (default build/)
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/bench_server.sh"
bench_start bench_pjf "${1:-}" "zat_template"
bash "$bench_root/server/tools/zat-bulk-data" -U zat bench 100000
out=$(mktemp)
"$bin" --benchmark_format=json --benchmark_out="$out" --benchmark_out_format=json >/dev/null
python3 - "$out" <<'PY'
import json, sys
b = {x["name"].split("/min_time")[0]: x for x in json.load(open(sys.argv[1]))["benchmarks"]}
q, l = b["bareQuery"], b["browserLoad"]
print(f"rows: {int(l['rows'])}")
print(f"bare query   {q['real_time']:8.1f} ms   peak {q['peak_MB']:7.1f} MB")
print(f"browser load {l['real_time']:8.1f} ms   peak {l['peak_MB']:7.1f} MB   first rows after {l['first_rows_ms']:.1f} ms")
print(f"browser/bare {l['real_time']/q['real_time']:5.2f}x")
print(f"first rows/full load {100 * l['first_rows_ms'] / l['real_time']:5.1f}%")
PY
