# Sourced by the run_*.sh benchmarks. bench_start NAME BUILD_DIR [TEMPLATE] checks that the
# benchmark program is built, starts a private server with the schema (stopped on exit, after
# running bench_on_exit if the script defines it), creates the database "bench" (from the
# template, with the demo data, when TEMPLATE is given) and exports PGHOST, PGPORT, PGPASSWORD
# and the ZAT_BENCH_* variables the programs read. It sets $bin, $state and the server's
# variables (ZAT_PG_DIR ...). start_proxy DELAY_MS / stop_proxy run benchmarks/rtproxy in
# front of that server (the script's bench_on_exit stops a proxy left in $proxy_pid).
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

# The proxy listens on loopback TCP and forwards to the server's socket; the server takes
# password logins over TCP. ZAT_BENCH_SERVER points at it, ZAT_BENCH_PROXY_STATS at its count.
start_proxy() {
  local portfile stats
  portfile=$(mktemp -u)
  stats=$(mktemp)
  "$(dirname "$bin")/rtproxy" --delay-ms "$1" --target "$ZAT_PG_SOCKET/.s.PGSQL.$ZAT_PG_PORT" \
    --port-file "$portfile" --stats-file "$stats" --lifetime 1800 &
  proxy_pid=$!
  for _ in $(seq 100); do [ -s "$portfile" ] && break; sleep 0.05; done
  [ -s "$portfile" ] || { echo "the proxy did not start"; exit 1; }
  export ZAT_BENCH_SERVER="127.0.0.1:$(cat "$portfile")/bench" ZAT_BENCH_PROXY_STATS=$stats
}
stop_proxy() { kill "$proxy_pid" 2>/dev/null || true; wait "$proxy_pid" 2>/dev/null || true; proxy_pid=; }

# start_pooler USER PASSWORD SIZE: Debian's PgBouncer in session mode (server_reset_query =
# DISCARD ALL) in front of the server's database "bench", for USER, with SIZE client and server
# connections, on a socket folder of its own: sets $pool (the folder, the pooler listens on
# port 6432 there) and $pooler_pid. stop_pooler stops it and removes the folder.
start_pooler() {
  pool=$(mktemp -d /tmp/zatpool.XXXXXX)
  cat >"$pool/pgbouncer.ini" <<POOL
[databases]
bench = host=$ZAT_PG_SOCKET port=$ZAT_PG_PORT dbname=bench
[pgbouncer]
listen_addr =
unix_socket_dir = $pool
listen_port = 6432
auth_type = scram-sha-256
auth_file = $pool/userlist.txt
pool_mode = session
server_reset_query = DISCARD ALL
default_pool_size = $3
max_client_conn = $3
logfile = $pool/pgbouncer.log
POOL
  printf '"%s" "%s"\n' "$1" "$2" >"$pool/userlist.txt"
  chmod 600 "$pool/userlist.txt"
  # Two descriptors per client and server connection: the limit raised in the pooler's own
  # shell, after runuser's session has set its default.
  local cmd=(bash -c 'ulimit -n "$(ulimit -Hn)"; exec /usr/sbin/pgbouncer "$0"' "$pool/pgbouncer.ini")
  # PgBouncer will not run as root: as the server's own user then.
  if [ "$(id -u)" = 0 ]; then chown -R postgres:postgres "$pool"; cmd=(runuser -u postgres -- "${cmd[@]}"); fi
  "${cmd[@]}" >"$pool/pgbouncer.out" 2>&1 &
  pooler_pid=$!
  for _ in $(seq 100); do [ -S "$pool/.s.PGSQL.6432" ] && return 0; sleep 0.05; done
  cat "$pool/pgbouncer.out" "$pool/pgbouncer.log" 2>/dev/null
  return 1
}
stop_pooler() {
  [ -n "${pooler_pid:-}" ] || return 0
  kill "$pooler_pid" 2>/dev/null || true
  wait "$pooler_pid" 2>/dev/null || true
  rm -rf "$pool"
  pooler_pid=
}
