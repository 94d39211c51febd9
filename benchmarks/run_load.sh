#!/usr/bin/env bash
# The load test: N workstations of the program (separate processes, each with the program's
# own connections, signed in as a user of its own) against one private server for a bounded
# time, then the consistency queries over everything they wrote. One command: it starts its
# server, loads the demo data (and a bulk data set), runs, checks and stops the server.
#
#   bash benchmarks/run_load.sh [options]
#     --workers N         workstations (default 50)
#     --seconds S         length of the run (default 600)
#     --quick             4 workstations for 20 s over the demo data alone (well under a minute)
#     --faults            a server with durable settings (fsync, synchronous_commit and
#                         full_page_writes on, the WAL on a small file system of its own); every
#                         few seconds a workstation is killed in the middle of a save and started
#                         again; the postmaster is killed with kill -9 half-way through and
#                         started again; every 20 s a storm of pg_terminate_backend on the busy
#                         client sessions for 2 s; at three quarters the WAL's file system is
#                         filled for 5 s. Every fault is written to faults.log and printed
#     --kill-every S      seconds between kills (default 3)
#     --bulk N            generated PJF added to the demo data (default 20000), with 5 audit
#                         rows per PJF
#     --think MIN MAX     think time between a workstation's actions, ms (default 200 1000)
#     --max-connections N the server's max_connections (default 200, as the tests run it)
#     --backup-at S       S seconds into the run, zat-backup copies the database while the
#                         workstations save; after the run the copy is restored into a new
#                         database (zat-restore) and checked there as a copy of that moment
#     --standby           a hot standby of the run's server (pg_basebackup, streaming), named
#                         as the program folder's ReadServer: the PJF browser and the saved
#                         queries read there
#     --pooler            the workstations reach the server through Debian's PgBouncer in
#                         session mode (server_reset_query = DISCARD ALL), on a socket of the run
#     --build DIR         build folder (default build/)
#     --out DIR           where the run's journals go (default a new folder in /tmp, kept)
# It prints per action: count, errors, failures on the lost connection, p50/p95/p99 latency;
# server CPU, peak connections, and the checker's verdict. Exit status 0 only when no
# workstation met an error and the checker found the data consistent.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
workers=50 seconds=600 faults=0 kill_every=3 bulk=20000 think_min=200 think_max=1000 build="$root/build" out=""
max_connections=200 backup_at= standby=0 pooler=0
while [ $# -gt 0 ]; do
  case "$1" in
    --workers) workers=$2; shift ;;
    --seconds) seconds=$2; shift ;;
    --quick) workers=4 seconds=20 bulk=0 ;;
    --faults) faults=1 ;;
    --kill-every) kill_every=$2; shift ;;
    --bulk) bulk=$2; shift ;;
    --think) think_min=$2 think_max=$3; shift 2 ;;
    --max-connections) max_connections=$2; shift ;;
    --backup-at) backup_at=$2; shift ;;
    --standby) standby=1 ;;
    --pooler) pooler=1 ;;
    --build) build=$2; shift ;;
    --out) out=$2; shift ;;
    *) sed -n '2,30p' "$0" >&2; exit 2 ;;
  esac
  shift
done
for v in "$workers" "$seconds" "$kill_every" "$bulk" "$think_min" "$think_max" "$max_connections" ${backup_at:+"$backup_at"}; do
  [[ "$v" =~ ^[0-9]+$ ]] || { echo "run_load: options take whole numbers" >&2; exit 2; }
done
[ -x "$build/bin/zat-cipher" ] || { echo "build first: bash scripts/build.sh"; exit 1; }
export ZAT_PG_MAX_CONNECTIONS=$max_connections
if [ "$faults" = 1 ]; then
  export ZAT_PG_DURABLE=1
  # The WAL's own file system needs a mount: as root only.
  [ "$(id -u)" = 0 ] && export ZAT_PG_WAL_MB=384
fi
. "$root/benchmarks/bench_server.sh"
bench_start loadgen "$build" "zat_template"
out=${out:-$(mktemp -d /tmp/zatload.XXXXXX)}
mkdir -p "$out"
echo "run folder (journals, logs): $out"

if [ "$bulk" -gt 0 ]; then
  t0=$(date +%s)
  "$root/server/tools/zat-bulk-data" -U zat bench "$bulk" --mensajes $((bulk * 5)) >/dev/null
  echo "bulk data: $bulk PJF and $((bulk * 5)) messages added in $(( $(date +%s) - t0 )) s"
fi

# The program folder as the demo ships it, pointing at the run's database with the client's
# restricted login (the setup and the checker use the schema owner's).
server_spec="$ZAT_PG_SOCKET:$ZAT_PG_PORT/bench"
folder_args=()
standby_state=
bench_on_exit() {
  stop_pooler
  [ -n "$standby_state" ] && bash "$root/tests/support/pgcluster.sh" stop "$standby_state" >/dev/null 2>&1
  return 0
}
if [ "$standby" = 1 ]; then
  standby_state=$(mktemp -u /tmp/zatbench.XXXXXX.standby)
  bash "$root/tests/support/pgcluster.sh" standby "$standby_state" "$state" >/dev/null
  # shellcheck disable=SC1090
  folder_args=(--read-server "$( . "$standby_state"; echo "$ZAT_PG_SOCKET:$ZAT_PG_PORT")/bench")
  echo "hot standby for the browser and saved queries: ${folder_args[1]}"
fi
if [ "$pooler" = 1 ]; then
  start_pooler "$ZAT_PG_APP_USER" "$ZAT_PG_APP_PASSWORD" $((workers * 3 + 10)) || exit 1
  server_spec="$pool:6432/bench"
  echo "PgBouncer in session mode: $server_spec"
fi
printf '%s\n' "$ZAT_PG_APP_PASSWORD" | ZAT_CIPHER="$build/bin/zat-cipher" \
  bash "$root/scripts/program-folder.sh" --demo "${folder_args[@]}" "$out/program" "$ZAT_PG_APP_USER" "$server_spec"
export ZAT_LOADGEN_PROGRAM="$out/program" ZAT_LOADGEN_CLIENT_ROLE="$ZAT_PG_APP_USER"
# The regional settings the program requires: the locale the packages ship, as the demo
# compiles it. Only the program reads LOCPATH: the workstations get it, not this shell.
"$root/resources/locale/zat-locale" "$out/locale" >/dev/null
program_env=(env LOCPATH="$out/locale" LC_ALL=es_MX.UTF-8@zat)
export ZAT_LOADGEN_RUN=$(date +%H%M%S)
ZAT_LOADGEN_USER_PASSWORD=$(head -c 12 /dev/urandom | base64 | tr -d '/+=')
export ZAT_LOADGEN_USER_PASSWORD

"$bin" setup "$workers" "$out"
restart=()
fault_args=()
faults_log="$out/faults.log"
: >"$faults_log"
if [ "$faults" = 1 ]; then
  fault_args=(--faults --kill-every "$kill_every")
  restart=(--restart-command "echo \"\$(date +%T) kill -9 of the postmaster\" >>'$faults_log'; bash '$root/tests/support/pgcluster.sh' crash '$state'")
fi

# Server faults besides the driver's: storms of pg_terminate_backend on busy client sessions
# and the WAL's file system filled for a few seconds. Each is logged with what it did.
server_faults() {
  local t0=$SECONDS next_storm=20 filled=0 n
  local fill_at=$(( seconds * 3 / 4 ))
  while [ $((SECONDS - t0)) -lt "$seconds" ]; do
    local now=$((SECONDS - t0))
    if [ "$now" -ge "$next_storm" ]; then
      local ended=0 end=$((SECONDS + 2))
      while [ "$SECONDS" -lt "$end" ]; do
        n=$(PGPASSWORD=$ZAT_PG_ADMIN_PASSWORD psql -X -qAt -U postgres -d postgres -c \
          "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE usename = '$ZAT_PG_APP_USER'
             AND state IN ('active', 'idle in transaction')" 2>/dev/null || echo 0)
        ended=$((ended + ${n:-0}))
        sleep 0.2
      done
      echo "$(date +%T) storm of pg_terminate_backend: $ended busy client sessions ended in 2 s" >>"$faults_log"
      next_storm=$((now + 20))
    fi
    if [ "$filled" = 0 ] && [ "$now" -ge "$fill_at" ] && [ -n "${ZAT_PG_WAL_MB:-}" ]; then
      filled=1
      dd if=/dev/zero of="$ZAT_PG_DIR/wal/lleno" bs=1M 2>/dev/null || true
      echo "$(date +%T) WAL file system full ($(du -m "$ZAT_PG_DIR/wal/lleno" | cut -f1) MB written) for 5 s" >>"$faults_log"
      # WAL written on purpose, so the server wants new WAL files while the disk is full.
      local until=$((SECONDS + 5))
      while [ "$SECONDS" -lt "$until" ]; do
        PGPASSWORD=$ZAT_PG_ADMIN_PASSWORD psql -X -qAt -U postgres -d postgres \
          -c "SELECT pg_logical_emit_message(false, 'zat-carga', repeat('x', 1000000))" >/dev/null 2>&1 || true
        sleep 0.2
      done
      rm -f "$ZAT_PG_DIR/wal/lleno"
      # A server that stopped on the full disk is started again, as an operator would.
      if ! runuser -u postgres -- "$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)/pg_ctl" -D "$ZAT_PG_DIR/data" status >/dev/null 2>&1; then
        echo "$(date +%T) the server stopped on the full WAL disk: started again" >>"$faults_log"
        bash "$root/tests/support/pgcluster.sh" resume "$state" >>"$faults_log" 2>&1 || true
      fi
    fi
    sleep 0.5
  done
}
# The standby's own count of the transactions it ran, read by the superuser: what it carried.
standby_xacts() {
  # shellcheck disable=SC1090
  ( . "$standby_state"; PGPASSWORD=$ZAT_PG_ADMIN_PASSWORD psql -X -qAt -h "$ZAT_PG_SOCKET" -p "$ZAT_PG_PORT" -U postgres \
      -d postgres -c "SELECT pg_stat_clear_snapshot(); SELECT xact_commit + xact_rollback FROM pg_stat_database WHERE datname = 'bench'" | tail -n 1 )
}
[ -n "$standby_state" ] && standby_before=$(standby_xacts)
status=0
backup_pid=
if [ -n "$backup_at" ]; then
  # The copy as the nightly service takes it, while the workstations go on saving.
  ( sleep "$backup_at"
    t0=$(date +%s.%N)
    "$root/server/tools/zat-backup" -U zat --dir "$out/copies" bench >"$out/backup.log" 2>&1 || { cat "$out/backup.log"; exit 1; }
    echo "zat-backup during the run: $(awk -v a="$t0" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }') s; $(tail -n 1 "$out/backup.log")" ) &
  backup_pid=$!
fi
faults_pid=
if [ "$faults" = 1 ]; then
  server_faults &
  faults_pid=$!
fi
"${program_env[@]}" "$bin" drive --workers "$workers" --seconds "$seconds" --out "$out" --pgdata "$ZAT_PG_DIR/data" \
  --think "$think_min" "$think_max" "${fault_args[@]}" "${restart[@]}" || status=1
if [ -n "$faults_pid" ]; then
  kill "$faults_pid" 2>/dev/null || true
  wait "$faults_pid" 2>/dev/null || true
  echo "server faults of the run ($faults_log):"
  sed 's/^/  /' "$faults_log"
  echo "  server log: $(grep -c PANIC "$ZAT_PG_DIR/log/pg.log" || true) PANIC lines," \
    "$(grep -c 'terminating connection due to administrator command' "$ZAT_PG_DIR/log/pg.log" || true) sessions ended by an administrator"
fi
if [ -n "$standby_state" ]; then
  echo "transactions run on the standby during the run (its pg_stat_database): $(( $(standby_xacts) - standby_before ))"
fi
"$bin" check "$out" || status=1
if [ -n "$backup_pid" ]; then
  wait "$backup_pid" || { echo "the copy during the run failed"; exit 1; }
  dump=$(ls "$out"/copies/bench-*.dump)
  PGPASSWORD=$ZAT_PG_ADMIN_PASSWORD "$root/server/tools/zat-restore" -U postgres "$dump" bench_copy >"$out/restore.log" 2>&1 \
    || { cat "$out/restore.log"; exit 1; }
  echo "restored into bench_copy: $(tail -n 1 "$out/restore.log")"
  ZAT_BENCH_SERVER="$ZAT_PG_SOCKET:$ZAT_PG_PORT/bench_copy" "$bin" check "$out" --snapshot || status=1
fi
exit $status
