#!/usr/bin/env bash
# Times the PJF browser as a person meets it, through the real window (bench_pjfopen): the
# opening, with the last order by number and by name, and "contains" searches, from the action
# to the first rows drawn and to the whole list, at 10k, 100k and 1M generated PJF. The name
# order is measured with the list's name index and, side by side in the same run, without it;
# "whole list" is also when the window used to appear, as it was shown only once filled.
#   bash benchmarks/run_pjfopen.sh [BUILD_DIR] [SIZES...]     (default build/, 10000 100000 1000000)
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/bench_server.sh"
build=${1:-}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000 1000000)
bench_start bench_pjfopen "$build" "zat_template"
export ZAT_BENCH_SOURCE_DIR=$bench_root
admin() { PGPASSWORD=$ZAT_PG_ADMIN_PASSWORD psql -X -q -U postgres "$@"; }
for n in "${sizes[@]}"; do
  db=bench_$n
  admin -d postgres -c "CREATE DATABASE $db OWNER zat TEMPLATE zat_template" >/dev/null
  bash "$bench_root/server/tools/zat-bulk-data" -U zat "$db" "$n"
  # The client's sessions run without JIT (see run_pjf.sh).
  admin -d postgres -c "ALTER DATABASE $db SET jit = off" >/dev/null
  export ZAT_BENCH_SERVER="$ZAT_PG_SOCKET:$ZAT_PG_PORT/$db"
  echo "== $n PJF, with the name index"
  "$bin" 3
  psql -X -q -U zat -d "$db" -c "DROP INDEX pjf_lista_nombre" >/dev/null
  echo "== $n PJF, without the name index"
  "$bin" 3 | grep -i "name"
  admin -d postgres -c "DROP DATABASE $db" >/dev/null
done
