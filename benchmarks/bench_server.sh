# Sourced by the run_*.sh benchmarks. bench_start NAME BUILD_DIR [TEMPLATE] checks that the
# benchmark program is built, starts a private server with the schema (stopped on exit, after
# running bench_on_exit if the script defines it), creates the database "bench" (from the
# template, with the demo data, when TEMPLATE is given) and exports PGHOST, PGPORT, PGPASSWORD
# and the ZAT_BENCH_* variables the programs read. It sets $bin, $state and the server's
# variables (ZAT_PG_DIR ...).
bench_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

bench_stop() {
  if declare -F bench_on_exit >/dev/null; then bench_on_exit || true; fi
  bash "$bench_root/tests/support/pgcluster.sh" stop "$state" >/dev/null 2>&1 || true
}

bench_start() {
  bin="${2:-$bench_root/build}/bin/$1"
  [ -x "$bin" ] || { echo "build first: bash scripts/build.sh"; exit 1; }
  state=$(mktemp -u /tmp/zatbench.XXXXXX.state)
  trap bench_stop EXIT
  bash "$bench_root/tests/support/pgcluster.sh" start "$state" "$bench_root/server" \
    "${2:-$bench_root/build}/lib/postgresql/zat_crypto.so" >/dev/null
  # shellcheck disable=SC1090
  . "$state"
  export PGHOST=$ZAT_PG_SOCKET PGPORT=$ZAT_PG_PORT
  local template=${3:+TEMPLATE $3}
  PGPASSWORD=$ZAT_PG_ADMIN_PASSWORD psql -X -q -U postgres -d postgres \
    -c "CREATE DATABASE bench OWNER zat $template" >/dev/null
  export PGPASSWORD=$ZAT_PG_PASSWORD
  export ZAT_BENCH_USER=zat ZAT_BENCH_PASSWORD=$ZAT_PG_PASSWORD ZAT_BENCH_SERVER="$ZAT_PG_SOCKET:$ZAT_PG_PORT/bench"
  export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
}
