#!/usr/bin/env bash
# Measures the audit window over 1,000,000 generated rows of MENSAJES against reading the whole
# table, side by side in one run: the time to the window's first rows, a scroll through every
# row, Ctrl+End (from the key to the oldest rows painted, against reaching them by scrolling
# through every page), the peak memory of each and the size of the table on the server.
#   bash benchmarks/run_auditoria.sh [BUILD_DIR] [ROWS]     (default build/, 1000000)
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/bench_server.sh"
bench_start bench_auditoria "${1:-}" "zat_template"
bash "$bench_root/server/tools/zat-bulk-data" -U zat bench 0 --mensajes "${2:-1000000}"
psql -X -q -At -U zat -d bench -c "SELECT 'table MENSAJES: ' || count(*) || ' rows, ' ||
  round(pg_total_relation_size('mensajes') / 1048576.0) || ' MB on the server' FROM mensajes"
out=$(mktemp)
"$bin" --benchmark_format=json --benchmark_out="$out" --benchmark_out_format=json >/dev/null
python3 - "$out" <<'PY'
import json, sys
b = {x["name"].split("/iterations")[0]: x for x in json.load(open(sys.argv[1]))["benchmarks"]}
f, s, w = b["windowFirstRows"], b["windowFullScroll"], b["wholeTable"]
e = b["windowCtrlEnd"]
print(f"window first rows   {f['real_time']:9.1f} ms   peak {f['peak_MB']:7.1f} MB   rows {int(f['rows'])}")
print(f"window full scroll  {s['real_time']:9.1f} ms   peak {s['peak_MB']:7.1f} MB   rows seen {int(s['rows_seen'])}"
      f"   first rows after {s['first_rows_ms']:.1f} ms")
print(f"Ctrl+End to oldest {e['real_time']:9.1f} ms   rows read {int(e['rows_read'])}   oldest id {int(e['oldest_id'])}"
      f"   (holding End through every page: {s['real_time'] - s['first_rows_ms']:.1f} ms)")
print(f"whole-table read    {w['real_time']:9.1f} ms   peak {w['peak_MB']:7.1f} MB   rows {int(w['rows'])}")
print(f"first rows / whole-table read  {f['real_time']/w['real_time']:.4f}x time, "
      f"{s['peak_MB']/w['peak_MB']:.3f}x peak memory (full scroll against whole read)")
PY
