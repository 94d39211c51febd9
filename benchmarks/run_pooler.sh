#!/usr/bin/env bash
# What PgBouncer in session mode adds per statement: pgbench's latency of one short statement
# run directly on the server's socket and through the pooler, side by side in one run, at 1
# and at N clients, and the server connections the pooler held (counted at the server).
#
#   bash benchmarks/run_pooler.sh [--clients N] [--seconds S] [--build DIR]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
clients=50 seconds=10 build="$root/build"
while [ $# -gt 0 ]; do
  case "$1" in
    --clients) clients=$2; shift ;;
    --seconds) seconds=$2; shift ;;
    --build) build=$2; shift ;;
    *) sed -n '2,6p' "$0" >&2; exit 2 ;;
  esac
  shift
done
for v in "$clients" "$seconds"; do [[ "$v" =~ ^[0-9]+$ ]] || { echo "run_pooler: whole numbers" >&2; exit 2; }; done
pgbench=$(ls -d /usr/lib/postgresql/*/bin/pgbench | sort -V | tail -n 1)
# shellcheck source=benchmarks/bench_server.sh
. "$root/benchmarks/bench_server.sh"
bench_start zat-cipher "$build"

bench_on_exit() { stop_pooler; }
start_pooler "$ZAT_PG_USER" "$ZAT_PG_PASSWORD" $((clients + 10)) || exit 1

script=$(mktemp)
echo 'SELECT 1;' >"$script"
latency() { # host port clients
  "$pgbench" -n -h "$1" -p "$2" -U zat -c "$3" -j "$(( $3 < 8 ? $3 : 8 ))" -T "$seconds" -f "$script" bench 2>/dev/null \
    | awk '/latency average/ { print $4 } /^tps/ { tps = $3 } END { }'
}
printf '%-8s %12s %14s %10s\n' clients direct_ms through_ms added_ms
for c in 1 "$clients"; do
  d=$(latency "$ZAT_PG_SOCKET" "$ZAT_PG_PORT" "$c")
  p=$(latency "$pool" 6432 "$c")
  printf '%-8s %12s %14s %10.3f\n' "$c" "$d" "$p" "$(awk -v a="$p" -v b="$d" 'BEGIN { print a - b }')"
done
rm -f "$script"
