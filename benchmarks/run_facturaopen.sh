#!/usr/bin/env bash
# The voucher window's open (from the action to the window drawn) and the memory it adds, at
# 100,000 and 1,000,000 generated PJF, for this build and for another one (OLD_BUILD, e.g. a
# build of an earlier commit with this benchmark copied in), side by side: the two programs run
# alternately on the same server and data, five times each per size; medians and their ratio.
# The open's round trips are counted by benchmarks/rtproxy in front of the server.
#   bash benchmarks/run_facturaopen.sh OLD_BUILD [N...]      (N defaults to 100000 1000000)
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/bench_server.sh"
old=${1:?"name the other build folder"}
shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100000 1000000)
[ -x "$old/bin/bench_facturaopen" ] || { echo "$old/bin/bench_facturaopen is not built"; exit 1; }
bench_start bench_facturaopen "" "zat_template"
new=$bin
direct=$ZAT_BENCH_SERVER
median() { sort -n | awk '{v[NR]=$1} END {if (NR) print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
# The offscreen platform's notices about window hints say nothing here.
run() { "$1" 2> >(grep -v '^This plugin does not support' >&2); }
field() { sed -n "s/.*$1=\([-0-9.]*\).*/\1/p"; }
have=0
for n in "${sizes[@]}"; do
  bash "$bench_root/server/tools/zat-bulk-data" -U zat bench "$((n - have))" | tail -n 1
  have=$n
  clients=$(psql -X -At -U zat -d bench -c "SELECT count(*) FROM relacion WHERE id_tipo_relacion = 2 AND deleted = 0")
  echo "== $n generated PJF ($clients clients)"
  : >"$state.old"; : >"$state.new"
  for round in 1 2 3 4 5; do
    run "$old/bin/bench_facturaopen" >>"$state.old"
    run "$new" >>"$state.new"
  done
  start_proxy 0
  run "$old/bin/bench_facturaopen" >"$state.old.trips"
  run "$new" >"$state.new.trips"
  stop_proxy
  export ZAT_BENCH_SERVER=$direct
  for which in old new; do
    ms=$(field open_ms <"$state.$which" | median)
    kb=$(field rss_kb <"$state.$which" | median)
    trips=$(field trips <"$state.$which.trips")
    extra=$(field search_ms <"$state.$which" | median)
    printf '%-4s open %8.1f ms  memory +%7d kB  round trips %s%s\n' "$which" "$ms" "$kb" "$trips" \
      "${extra:+  search of a typed prefix ${extra} ms}"
    eval "ms_$which=$ms kb_$which=$kb"
  done
  awk -v a="$ms_old" -v b="$ms_new" -v c="$kb_old" -v d="$kb_new" \
    'BEGIN {printf "ratio old/new: open %.1fx, memory %.1fx\n", a / b, (d > 0 ? c / d : 0)}'
done
