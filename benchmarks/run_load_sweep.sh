#!/usr/bin/env bash
# Where one server stops carrying the load: run_load.sh for each workstation count in turn
# (a fresh server each time), stopping after the first count that meets errors or whose
# data does not check out; then one line per count. --closed-loop runs the workstations
# without think time (each starts its next action when the last one ends), so actions/s is the
# server's throughput at that count; the sweep then says where it saturates: the first count
# beyond which more workstations add less than a tenth to the throughput.
#   bash benchmarks/run_load_sweep.sh [--seconds S] [--max-connections N] [--closed-loop]
#                                     [--bulk N] [--build DIR] N1 N2 ...
#   (default: 60 s per count, the server's max_connections 200, run_load.sh's bulk data)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=60 max_connections=200 build="$root/build" counts=() extra=() closed=0
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift ;;
    --max-connections) max_connections=$2; shift ;;
    --build) build=$2; shift ;;
    --closed-loop) closed=1 extra+=(--think 0 0) ;;
    --bulk) [[ "$2" =~ ^[0-9]+$ ]] || { sed -n '2,10p' "$0" >&2; exit 2; }; extra+=(--bulk "$2"); shift ;;
    *) [[ "$1" =~ ^[0-9]+$ ]] || { sed -n '2,6p' "$0" >&2; exit 2; }; counts+=("$1") ;;
  esac
  shift
done
[ ${#counts[@]} -gt 0 ] || counts=(50 100 150 200)
folders=()
for n in "${counts[@]}"; do
  out=$(mktemp -d /tmp/zatsweep.XXXXXX)
  folders+=("$out")
  echo "=== $n workstations, $seconds s, max_connections $max_connections ($out)"
  status=0
  bash "$root/benchmarks/run_load.sh" --workers "$n" --seconds "$seconds" --max-connections "$max_connections" \
    --build "$build" --out "$out" "${extra[@]}" || status=$?
  [ "$status" = 0 ] || { echo "=== degraded at $n workstations"; break; }
done
echo
printf '%-12s %10s %7s %7s %9s %9s %10s %10s %10s %10s\n' workstations "actions/s" errors lost "cpu cores" "sessions" \
  "p95 signin" "p95 search" "p95 vsave" "p95 print"
for out in "${folders[@]}"; do
  [ -f "$out/summary.tsv" ] || continue
  awk -F'\t' '{v[$1]=$2} END {printf "%-12s %10.1f %7d %7d %9.2f %9d %10.1f %10.1f %10.1f %10.1f\n", v["workers"],
    v["actions_per_second"], v["errors"], v["lost"], v["cpu_cores"], v["peak_backends"], v["p95_signin"], v["p95_pjf_search"],
    v["p95_voucher_save"], v["p95_voucher_print"]}' "$out/summary.tsv"
done
if [ "$closed" = 1 ]; then
  # Throughput per count, in the order run; saturation is where the next count adds < 10 %.
  for out in "${folders[@]}"; do
    [ -f "$out/summary.tsv" ] && awk -F'\t' '{v[$1]=$2} END {print v["workers"], v["actions_per_second"]}' "$out/summary.tsv"
  done | awk 'NR > 1 && !done && $2 < prev * 1.1 {print "saturates at " pw " workstations (" prev " actions/s; " $1 ": " $2 ")"; done = 1}
              {prev = $2; pw = $1}
              END {if (!done) print "no saturation up to " pw " workstations (" prev " actions/s)"}'
fi
