#!/usr/bin/env bash
# The scaling benchmark: the load test at each workstation count, once with every read on the
# primary and once with a hot standby carrying the PJF browser and the saved queries
# (run_load.sh --standby), and, with --pooler, once more through PgBouncer in session mode.
# Each run has a fresh server. Prints one line per run: actions per second, errors, the
# server's client connections at the peak, its CPU, and the p95 of the main actions.
#
#   bash benchmarks/run_scaling.sh [--workers "100 400"] [--seconds 60] [--bulk 20000] [--pooler]
#                                  [--build DIR] [--out DIR]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
counts="100 400" seconds=60 bulk=20000 pooler=0 build="$root/build" out=""
while [ $# -gt 0 ]; do
  case "$1" in
    --workers) counts=$2; shift ;;
    --seconds) seconds=$2; shift ;;
    --bulk) bulk=$2; shift ;;
    --pooler) pooler=1 ;;
    --build) build=$2; shift ;;
    --out) out=$2; shift ;;
    *) sed -n '2,9p' "$0" >&2; exit 2 ;;
  esac
  shift
done
for v in $counts "$seconds" "$bulk"; do
  [[ "$v" =~ ^[0-9]+$ ]] || { echo "run_scaling: options take whole numbers" >&2; exit 2; }
done
out=${out:-$(mktemp -d /tmp/zatscaling.XXXXXX)}
mkdir -p "$out"
echo "run folders: $out"
modes=(primary standby)
[ "$pooler" = 1 ] && modes+=(pooler)
status=0
results=()
for n in $counts; do
  for mode in "${modes[@]}"; do
    args=(--workers "$n" --seconds "$seconds" --bulk "$bulk" --max-connections 1000 --build "$build" --out "$out/$n-$mode")
    [ "$mode" = standby ] && args+=(--standby)
    [ "$mode" = pooler ] && args+=(--pooler)
    echo "== $n workstations: $mode"
    bash "$root/benchmarks/run_load.sh" "${args[@]}" >"$out/$n-$mode.txt" 2>&1 || status=1
    grep -E '^(throughput|server CPU|peak client|CONSISTENT|INCONSISTENT)' "$out/$n-$mode.txt" || true
    results+=("$n $mode $out/$n-$mode")
  done
done

echo
printf '%-6s %-8s %9s %7s %9s %7s %9s %9s %9s %9s %9s\n' workst reads actions/s errors conns cores \
  p95_browse p95_search p95_query p95_save p95_signin
for r in "${results[@]}"; do
  read -r n mode dir <<<"$r"
  v() { awk -F'\t' -v k="$1" '$1 == k { print $2 }' "$dir/summary.tsv" 2>/dev/null; }
  printf '%-6s %-8s %9.1f %7s %9s %7.2f %9.1f %9.1f %9.1f %9.1f %9.1f\n' "$n" "$mode" "$(v actions_per_second)" \
    "$(v errors)" "$(v peak_backends)" "$(v cpu_cores)" "$(v p95_pjf_browse)" "$(v p95_pjf_search)" \
    "$(v p95_saved_query)" "$(v p95_voucher_save)" "$(v p95_signin)"
done
exit $status
