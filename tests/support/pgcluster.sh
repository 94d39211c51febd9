#!/usr/bin/env bash
# Starts or stops the private PostgreSQL server of a test run.
#   pgcluster.sh start STATEFILE SERVERDIR [EXTENSION_LIB]
#                                            initdb, start, load SERVERDIR into zat_template
#                                            (installing the built zat_crypto extension first)
#   pgcluster.sh start-empty STATEFILE       initdb and start only: a server as a new site has it
#   pgcluster.sh stop STATEFILE              stop the server and remove its folder
#   pgcluster.sh halt STATEFILE              stop the server, keeping its folder and data
#   pgcluster.sh resume STATEFILE            start a halted server again
#   pgcluster.sh crash STATEFILE             kill -9 the postmaster, wait for its processes to
#                                            go, start it again (crash recovery)
#   pgcluster.sh kill STATEFILE              kill -9 the postmaster and wait for its processes
#                                            to go, leaving it down
#   pgcluster.sh standby STATEFILE SOURCE [sync]  a hot standby of the running server of SOURCE
#                                            (pg_basebackup, streaming); sync makes the source
#                                            wait for it at every commit (synchronous_standby_names)
#   pgcluster.sh copy STATEFILE SOURCE       a primary of its own from a base backup of SOURCE,
#                                            with durable settings (same roles, passwords, data)
#   pgcluster.sh promote STATEFILE           a standby becomes a primary (pg_ctl promote)
# STATEFILE receives shell assignments the tests read: ZAT_PG_SOCKET, ZAT_PG_PORT,
# ZAT_PG_USER and ZAT_PG_PASSWORD (the schema owner, for fixtures), ZAT_PG_APP_USER and
# ZAT_PG_APP_PASSWORD (the client's restricted login, as a production database grants it),
# ZAT_PG_ADMIN_PASSWORD, ZAT_PG_TEMPLATE (with the demo data), ZAT_PG_TEMPLATE_NEW (as a new
# site's database is made: no demo data, only the administrator admin), ZAT_PG_DIR (an empty
# server has only the superuser postgres, whose password is ZAT_PG_ADMIN_PASSWORD).
# ZAT_PG_MAX_CONNECTIONS sets the server's max_connections (default 200). ZAT_PG_DURABLE=1 runs
# it with fsync, synchronous_commit and full_page_writes on (fault runs; tests run without).
# ZAT_PG_WAL_MB=N (as root) puts the WAL on a file system of its own of N MB (a tmpfs in the
# server's folder), so a fault run can fill it.
set -euo pipefail
cmd=${1:?start or stop}
state=${2:?state file}
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -n "$bindir" ] || { echo "pgcluster: PostgreSQL server binaries not found" >&2; exit 1; }

as_pg() {
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

stop() {
  [ -f "$state" ] || return 0
  # shellcheck disable=SC1090
  . "$state"
  if [ -n "${ZAT_PG_DIR:-}" ] && [ -d "$ZAT_PG_DIR/data" ]; then
    as_pg "$bindir/pg_ctl" -D "$ZAT_PG_DIR/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  [ -n "${ZAT_PG_DIR:-}" ] && drop_backup_slot "$ZAT_PG_DIR"
  if [ -n "${ZAT_PG_DIR:-}" ] && mountpoint -q "$ZAT_PG_DIR/wal" 2>/dev/null; then umount "$ZAT_PG_DIR/wal" || true; fi
  [ -n "${ZAT_PG_DIR:-}" ] && rm -rf "$ZAT_PG_DIR"
  rm -f "$state"
}

pg_start() {
  local durability="-c fsync=off -c synchronous_commit=off -c full_page_writes=off"
  [ "${ZAT_PG_DURABLE:-0}" = 1 ] && durability="-c fsync=on -c synchronous_commit=on -c full_page_writes=on"
  # Few WAL files kept for reuse, so a full disk is met when new ones are needed.
  [ -n "${ZAT_PG_WAL_MB:-}" ] && durability="$durability -c max_wal_size=16MB -c min_wal_size=2MB"
  as_pg "$bindir/pg_ctl" -D "$1/data" -l "$1/log/pg.log" -w -t 60 \
    -o "-p 5432 -k $1/sock -c listen_addresses='' $durability -c max_connections=${ZAT_PG_MAX_CONNECTIONS:-200}" \
    start >/dev/null || { cat "$1/log/pg.log" >&2; exit 1; }
}

kill_postmaster() {
  local pid children alive
  pid=$(head -n 1 "$1/data/postmaster.pid")
  children=$(ps -o pid= --ppid "$pid" || true)
  kill -9 "$pid"
  # Its processes notice the postmaster's death and end; a new one needs them gone.
  for _ in $(seq 1 300); do
    alive=0
    for p in $pid $children; do kill -0 "$p" 2>/dev/null && alive=1; done
    [ "$alive" = 0 ] && break
    sleep 0.1
  done
}

# A base backup of the server of state file $1 into a new folder, started as a hot standby
# (standby.signal and primary_conninfo written by pg_basebackup -R); prints the folder. The
# backup holds its WAL with a slot made before it starts (a busy source recycles segments
# otherwise before the stream asks for them). A standby keeps streaming through it, so a
# slow replay never finds its WAL gone; drop_backup_slot lets it go (a copy at once, a
# standby when it stops).
base_backup() {
  local source=$1 dir slot
  # shellcheck disable=SC1090
  ( . "$source"; [ -n "${ZAT_PG_DIR:-}" ] ) || { echo "pgcluster: no server in $source" >&2; exit 1; }
  dir=$(mktemp -d /tmp/zatpg.XXXXXX)
  chmod 755 "$dir"
  mkdir -p "$dir/sock" "$dir/log"
  if [ "$(id -u)" = 0 ]; then chown -R postgres:postgres "$dir"; fi
  slot=zat_backup_$(basename "$dir" | tr -cd 'a-zA-Z0-9' | tr 'A-Z' 'a-z')
  echo "$slot" >"$dir/backup_slot"
  echo "$source" >"$dir/backup_source"
  # Made here, reserving WAL at once: pg_basebackup -C makes its slot only after the backup
  # has begun, when the start's segment may already be gone.
  superuser_sql "$source" "SELECT pg_create_physical_replication_slot('$slot', true)" >/dev/null
  # shellcheck disable=SC1090
  ( . "$source"
    PGPASSWORD=$ZAT_PG_ADMIN_PASSWORD as_pg env PGPASSWORD="$ZAT_PG_ADMIN_PASSWORD" "$bindir/pg_basebackup" \
      -h "$ZAT_PG_SOCKET" -p "$ZAT_PG_PORT" -U postgres -D "$dir/data" -R -X stream -c fast -S "$slot" \
      >"$dir/log/basebackup.log" 2>&1 ) || {
    cat "$dir/log/basebackup.log" >&2
    drop_backup_slot "$dir"
    rm -rf "$dir"; exit 1; }
  chmod 700 "$dir/data"
  echo "$dir"
}

drop_backup_slot() {
  local dir=$1 slot source
  slot=$(cat "$dir/backup_slot" 2>/dev/null) || return 0
  source=$(cat "$dir/backup_source" 2>/dev/null) || return 0
  # The source's sender of a standby just stopped may linger a moment.
  for _ in $(seq 1 50); do
    [ -f "$source" ] || break
    [ "$(superuser_sql "$source" "SELECT count(*) FROM pg_replication_slots WHERE slot_name = '$slot'" 2>/dev/null || echo 0)" = 0 ] && break
    superuser_sql "$source" \
      "SELECT pg_drop_replication_slot('$slot') FROM pg_replication_slots WHERE slot_name = '$slot' AND NOT active" \
      >/dev/null 2>&1 || true
    sleep 0.1
  done
  rm -f "$dir/backup_slot"
}

# The state file of a server in folder $2 with the roles of source state file $1.
write_state_from() {
  # shellcheck disable=SC1090
  ( . "$1"
    cat <<EOS
ZAT_PG_DIR=$2
ZAT_PG_DURABLE=$4
ZAT_PG_WAL_MB=
ZAT_PG_SOCKET=$2/sock
ZAT_PG_PORT=5432
ZAT_PG_USER=$ZAT_PG_USER
ZAT_PG_PASSWORD=$ZAT_PG_PASSWORD
ZAT_PG_APP_USER=$ZAT_PG_APP_USER
ZAT_PG_APP_PASSWORD=$ZAT_PG_APP_PASSWORD
ZAT_PG_ADMIN_PASSWORD=$ZAT_PG_ADMIN_PASSWORD
ZAT_PG_TEMPLATE=$ZAT_PG_TEMPLATE
ZAT_PG_TEMPLATE_NEW=$ZAT_PG_TEMPLATE_NEW
EOS
  ) >"$3"
  chmod 600 "$3"
}

superuser_sql() {
  # shellcheck disable=SC1090
  ( . "$1"; PGPASSWORD=$ZAT_PG_ADMIN_PASSWORD psql -X -qAt -v ON_ERROR_STOP=1 -h "$ZAT_PG_SOCKET" -p "$ZAT_PG_PORT" \
      -U postgres -d postgres -c "$2" )
}

case "$cmd" in
  stop) stop; exit 0 ;;
  standby|copy)
    source=${3:?state file of the source server}
    stop
    dir=$(base_backup "$source")
    # shellcheck disable=SC1090
    ZAT_PG_DURABLE=$( . "$source"; echo "${ZAT_PG_DURABLE:-0}")
    if [ "$cmd" = copy ]; then
      # Durable, as a production primary runs: a commit waits for its WAL on disk.
      ZAT_PG_DURABLE=1
      rm -f "$dir/data/standby.signal"
      sed -i '/^primary_conninfo/d; /^primary_slot_name/d' "$dir/data/postgresql.auto.conf"
      drop_backup_slot "$dir"
    fi
    export ZAT_PG_DURABLE
    write_state_from "$source" "$dir" "$state" "$ZAT_PG_DURABLE"
    pg_start "$dir"
    if [ "$cmd" = standby ]; then
      # Ready once it has replayed what the source held when the copy began.
      for _ in $(seq 1 300); do
        [ "$(superuser_sql "$state" "SELECT pg_is_in_recovery() AND pg_last_wal_replay_lsn() IS NOT NULL" 2>/dev/null)" = t ] && break
        sleep 0.1
      done
      if [ "${4:-}" = sync ]; then
        superuser_sql "$source" "ALTER SYSTEM SET synchronous_standby_names = '*'" >/dev/null
        superuser_sql "$source" "SELECT pg_reload_conf()" >/dev/null
        for _ in $(seq 1 300); do
          [ "$(superuser_sql "$source" "SELECT count(*) FROM pg_stat_replication WHERE sync_state = 'sync'")" -ge 1 ] && break
          sleep 0.1
        done
      fi
    fi
    echo "pgcluster: $cmd ready in $dir"
    exit 0 ;;
  kill|promote)
    # shellcheck disable=SC1090
    . "$state"
    if [ "$cmd" = kill ]; then
      kill_postmaster "$ZAT_PG_DIR"
    else
      as_pg "$bindir/pg_ctl" -D "$ZAT_PG_DIR/data" -w -t 60 promote >/dev/null
    fi
    exit 0 ;;
  halt|resume|crash)
    # shellcheck disable=SC1090
    . "$state"
    if [ "$cmd" = crash ]; then
      kill_postmaster "$ZAT_PG_DIR"
      pg_start "$ZAT_PG_DIR"
    elif [ "$cmd" = halt ]; then
      as_pg "$bindir/pg_ctl" -D "$ZAT_PG_DIR/data" -m fast -w stop >/dev/null
    else
      pg_start "$ZAT_PG_DIR"
    fi
    exit 0 ;;
  start) serverdir=${3:?server folder}
    [ -z "${4:-}" ] || bash "$serverdir/extension/install.sh" "$4" ;;
  start-empty) ;;
  *) echo "pgcluster: start, start-empty, stop, halt, resume, crash, kill, standby, copy or promote" >&2; exit 2 ;;
esac

stop
# A short path: unix socket names are limited to about 100 characters.
dir=$(mktemp -d /tmp/zatpg.XXXXXX)
chmod 755 "$dir"
mkdir -p "$dir/data" "$dir/sock" "$dir/log"
admin_pw=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
app_pw=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
client_pw=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
printf '%s\n' "$admin_pw" >"$dir/pwfile"
waldir=()
if [ -n "${ZAT_PG_WAL_MB:-}" ]; then
  mkdir -p "$dir/wal"
  mount -t tmpfs -o "size=${ZAT_PG_WAL_MB}m,mode=700" tmpfs "$dir/wal"
  # Segments of 1 MB: the server needs new ones often, so a full disk is met at once.
  waldir=(--waldir="$dir/wal/pg_wal" --wal-segsize=1)
fi
if [ "$(id -u)" = 0 ]; then chown -R postgres:postgres "$dir"; fi
chmod 700 "$dir/data"

as_pg "$bindir/initdb" -D "$dir/data" "${waldir[@]}" -U postgres --auth-local=scram-sha-256 \
  --auth-host=scram-sha-256 --pwfile="$dir/pwfile" -E UTF8 --locale=C.UTF-8 >"$dir/log/initdb.log" 2>&1 \
  || { cat "$dir/log/initdb.log" >&2; exit 1; }
rm -f "$dir/pwfile"
pg_start "$dir"

if [ "$cmd" = start-empty ]; then
  cat >"$state" <<EOS
ZAT_PG_DIR=$dir
ZAT_PG_SOCKET=$dir/sock
ZAT_PG_PORT=5432
ZAT_PG_ADMIN_PASSWORD=$admin_pw
EOS
  chmod 600 "$state"
  echo "pgcluster: empty server ready in $dir"
  exit 0
fi
cat >"$state" <<EOS
ZAT_PG_DIR=$dir
ZAT_PG_DURABLE=${ZAT_PG_DURABLE:-0}
ZAT_PG_WAL_MB=${ZAT_PG_WAL_MB:-}
ZAT_PG_SOCKET=$dir/sock
ZAT_PG_PORT=5432
ZAT_PG_USER=zat
ZAT_PG_PASSWORD=$app_pw
ZAT_PG_APP_USER=zat_app
ZAT_PG_APP_PASSWORD=$client_pw
ZAT_PG_ADMIN_PASSWORD=$admin_pw
ZAT_PG_TEMPLATE=zat_template
ZAT_PG_TEMPLATE_NEW=zat_template_new
EOS
chmod 600 "$state"

export PGHOST=$dir/sock PGPORT=5432
PGPASSWORD=$admin_pw psql -X -q -v ON_ERROR_STOP=1 -U postgres -d postgres \
  -c "CREATE ROLE zat LOGIN CREATEDB PASSWORD '$app_pw'" \
  -c "CREATE ROLE zat_app LOGIN PASSWORD '$client_pw'" \
  -c "GRANT pg_signal_backend TO zat" \
  -c "CREATE DATABASE zat_template OWNER zat" >/dev/null
PGPASSWORD=$app_pw "$serverdir/zat-migrate" --demo --grant zat_app -U zat zat_template >"$dir/log/migrate.log" 2>&1 \
  || { cat "$dir/log/migrate.log" >&2; stop; exit 1; }
# A new site's database: the migrations without demo data and the administrator admin (its
# password string is never checked: tests sign in on the server directly).
PGPASSWORD=$admin_pw psql -X -q -U postgres -d postgres -c "CREATE DATABASE zat_template_new OWNER zat" >/dev/null
PGPASSWORD=$app_pw "$serverdir/zat-migrate" --grant zat_app -U zat zat_template_new >"$dir/log/migrate-new.log" 2>&1 \
  || { cat "$dir/log/migrate-new.log" >&2; stop; exit 1; }
PGPASSWORD=$app_pw psql -X -q -v ON_ERROR_STOP=1 -U zat -d zat_template_new \
  -c "SELECT zat_setup.crear_administrador('admin', '\$argon2id\$v=19\$m=65536,t=2,p=1\$c2FsdA\$aGFzaA')" >/dev/null
for template in zat_template zat_template_new; do
  PGPASSWORD=$admin_pw psql -X -q -v ON_ERROR_STOP=1 -U postgres -d $template -v cliente=zat_app \
    -f "$serverdir/setup/superuser.sql" >"$dir/log/superuser.log" 2>&1 \
    || { cat "$dir/log/superuser.log" >&2; stop; exit 1; }
  PGPASSWORD=$admin_pw psql -X -q -U postgres -d postgres \
    -c "ALTER DATABASE $template WITH IS_TEMPLATE true ALLOW_CONNECTIONS false" >/dev/null
done
echo "pgcluster: server ready in $dir"
