#!/usr/bin/env bash
# Point-in-time recovery as the README ("Backups", point in time) sets it up: WAL archiving
# on a server of the test's own, a base backup with pg_basebackup, two saves through the
# client's login a moment apart, then the base backup recovered into a new data folder up to
# a time between them. The recovered server holds the first save and not the second.
#   pitr.sh SOURCEDIR
# The server extension must be installed already (the test run's server fixture does it).
set -euo pipefail
src=$(cd "${1:?source dir}" && pwd)
work=$(mktemp -d /tmp/zatpitr.XXXXXX)
chmod 755 "$work"
state=$work/pg.state
bindir=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
as_pg() { if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
recovered=$work/recovered
cleanup() {
  [ -f "$recovered/postmaster.pid" ] && as_pg "$bindir/pg_ctl" -D "$recovered" -m immediate -w stop >/dev/null 2>&1 || true
  bash "$src/tests/support/pgcluster.sh" stop "$state" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$work/sock2/recovered.log" ] && tail -n 30 "$work/sock2/recovered.log" >&2; exit 1; }

bash "$src/tests/support/pgcluster.sh" start "$state" "$src/server" >/dev/null
# shellcheck disable=SC1090
. "$state"
export PGHOST=$ZAT_PG_SOCKET PGPORT=$ZAT_PG_PORT
su_psql() { PGPASSWORD=$ZAT_PG_ADMIN_PASSWORD psql -X -q -v ON_ERROR_STOP=1 -U postgres "$@"; }
archive=$work/archive
mkdir -p "$archive" "$work/base"
[ "$(id -u)" = 0 ] && chown postgres:postgres "$archive" "$work/base"

# 1. WAL archiving: every finished WAL segment copied to the archive folder (the README's
#    settings; archive_mode needs a restart).
su_psql -d postgres -c "ALTER SYSTEM SET wal_level = 'replica'" -c "ALTER SYSTEM SET archive_mode = 'on'" \
  -c "ALTER SYSTEM SET archive_command = 'test ! -f $archive/%f && cp %p $archive/%f'" \
  -c "ALTER SYSTEM SET archive_timeout = '60s'" >/dev/null
bash "$src/tests/support/pgcluster.sh" halt "$state"
bash "$src/tests/support/pgcluster.sh" resume "$state"
su_psql -d postgres -c "CREATE DATABASE zat TEMPLATE $ZAT_PG_TEMPLATE OWNER $ZAT_PG_USER" >/dev/null

# 2. The base backup (as the README runs it, with the WAL it needs).
as_pg env PGPASSWORD="$ZAT_PG_ADMIN_PASSWORD" pg_basebackup -h "$PGHOST" -p "$PGPORT" -U postgres \
  -D "$work/base" -Ft -z -X fetch -c fast >"$work/basebackup.log" 2>&1 || { cat "$work/basebackup.log"; fail "pg_basebackup"; }

# 3. Two saves of the program's data, a moment apart: the PJF of the demo renamed, each in its
#    own committed transaction, as the owner.
owner_psql() { PGPASSWORD=$ZAT_PG_PASSWORD psql -X -q -At -v ON_ERROR_STOP=1 -U "$ZAT_PG_USER" -d zat "$@"; }
owner_psql -c "UPDATE pjf SET nombre = 'Primera grabación' WHERE id_pjf = 100"
sleep 1
target=$(owner_psql -c "SELECT to_char(clock_timestamp(), 'YYYY-MM-DD HH24:MI:SS.US TZH')")
sleep 1
owner_psql -c "UPDATE pjf SET nombre = 'Segunda grabación' WHERE id_pjf = 101"
# The segment holding both is finished, so it is archived.
su_psql -d postgres -At -c "SELECT pg_switch_wal()" >/dev/null
for _ in $(seq 100); do
  [ "$(su_psql -d postgres -At -c "SELECT last_archived_wal IS NOT NULL AND last_archived_wal >= pg_walfile_name(pg_current_wal_lsn() - 1)
         FROM pg_stat_archiver")" = t ] && break
  sleep 0.1
done
# The server is gone: only the base backup and the archive remain.
bash "$src/tests/support/pgcluster.sh" halt "$state"

# 4. Recovery into a new data folder up to the time between the saves.
mkdir -p "$recovered"
tar -xzf "$work/base/base.tar.gz" -C "$recovered"
cat >>"$recovered/postgresql.auto.conf" <<EOF
restore_command = 'cp $archive/%f %p'
recovery_target_time = '$target'
recovery_target_action = 'promote'
archive_mode = 'off'
EOF
touch "$recovered/recovery.signal"
[ "$(id -u)" = 0 ] && chown -R postgres:postgres "$recovered"
chmod 700 "$recovered"
mkdir -p "$work/sock2"
[ "$(id -u)" = 0 ] && chown postgres:postgres "$work/sock2"
as_pg "$bindir/pg_ctl" -D "$recovered" -l "$work/sock2/recovered.log" -w -t 60 \
  -o "-p 5432 -k $work/sock2 -c listen_addresses='' -c max_connections=200" start >/dev/null || fail "the recovered server does not start"
export PGHOST=$work/sock2
for _ in $(seq 100); do
  [ "$(su_psql -d postgres -At -c "SELECT pg_is_in_recovery()")" = f ] && break
  sleep 0.1
done
[ "$(su_psql -d postgres -At -c "SELECT pg_is_in_recovery()")" = f ] || fail "recovery did not end"
names=$(su_psql -d zat -At -c "SELECT id_pjf || ' ' || nombre FROM pjf WHERE id_pjf IN (100, 101) ORDER BY 1")
first=$(sed -n 1p <<<"$names")
second=$(sed -n 2p <<<"$names")
[ "$first" = "100 Primera grabación" ] || fail "the first save is not there: $names"
[[ "$second" != *"Segunda grabación"* ]] || fail "the second save, after the target time, is there: $names"
grep -q "recovery stopping before commit" "$work/sock2/recovered.log" || fail "recovery did not stop at the target"
echo "point-in-time recovery: the base backup recovered to $target holds the first save and not the second"
