#!/usr/bin/env bash
# zat-backup when a copy cannot be made: the folder's file system full (a small tmpfs of the
# test's own), the server ending the dump's session in the middle of it, the tool itself
# killed with -9. Each run that fails exits non-zero with a message, leaves no file with a
# copy's name and keeps the older copies untouched; a later run still works. Then the
# retention count: the newest N copies stay, each with its globals.
#   backup_faults.sh SOURCEDIR STATEFILE
# Needs root for the mount (as CI runs the tests); exits 77 (skipped) without it.
set -euo pipefail
src=$(cd "${1:?source dir}" && pwd)
state=${2:?state file}
[ "$(id -u)" = 0 ] || { echo "backup_faults: needs root to mount a small file system"; exit 77; }
# shellcheck disable=SC1090
. "$state"
work=$(mktemp -d /tmp/zatbkf.XXXXXX)
db=zat_bkf_$$
full=$work/full
pids=()
admin_psql() { PGPASSWORD=$ZAT_PG_ADMIN_PASSWORD psql -X -q -h "$ZAT_PG_SOCKET" -p "$ZAT_PG_PORT" -U postgres "$@"; }
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  mountpoint -q "$full" && umount "$full"
  admin_psql -d postgres -c "DROP DATABASE IF EXISTS $db WITH (FORCE)" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
backup() { PGPASSWORD=$ZAT_PG_PASSWORD "$src/server/tools/zat-backup" -h "$ZAT_PG_SOCKET" -p "$ZAT_PG_PORT" -U "$ZAT_PG_USER" "$@"; }
# The folder's copies as "name size sum" lines, to see that a failed run changed none.
listing() { (cd "$1" && for f in $(ls -A | grep -v '^\.zat-backup\.lock$' | sort); do echo "$f $(md5sum <"$f")"; done); }
copies() { ls "$1" | grep -cE "^$db-[0-9]{8}T[0-9]{6}Z\.dump$" || true; }
# A session that holds pjf locked for a minute, so that pg_dump waits at its first table.
hold_pjf() {
  admin_psql -d "$db" <<'SQL' >/dev/null 2>&1 &
BEGIN;
LOCK TABLE pjf IN ACCESS EXCLUSIVE MODE;
SELECT pg_sleep(60);
SQL
  pids+=($!)
  for _ in $(seq 100); do
    [ "$(admin_psql -d postgres -At -c "SELECT count(*) FROM pg_locks l JOIN pg_database d ON d.datname = '$db'
         WHERE l.mode = 'AccessExclusiveLock' AND l.granted AND l.relation IS NOT NULL")" -ge 1 ] && return 0
    sleep 0.1
  done
}
end_sessions() {
  admin_psql -d postgres -c "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '$db' AND pid <> pg_backend_pid()" >/dev/null
}

admin_psql -d postgres -c "CREATE DATABASE $db TEMPLATE $ZAT_PG_TEMPLATE OWNER $ZAT_PG_USER" >/dev/null

# ---- disk full: a file system with room for one copy and a little more.
mkdir -p "$full"
backup --dir "$work/probe" "$db" >/dev/null || fail "a first copy"
size=$(du -k "$work/probe"/*.dump | cut -f1)
mount -t tmpfs -o size=$((size + size / 2 + 64))k zatbkf "$full"
backup --dir "$full" "$db" >"$work/first.log" 2>&1 || { cat "$work/first.log"; fail "the copy that fits"; }
before=$(listing "$full")
sleep 1
if backup --dir "$full" "$db" >"$work/full.log" 2>&1; then fail "a copy onto a full disk reported success: $(cat "$work/full.log")"; fi
grep -q "zat-backup: the dump of $db failed; no copy written, the older copies in $full are kept" "$work/full.log" \
  || fail "message of the full disk: $(cat "$work/full.log")"
grep -q "No space left on device" "$work/full.log" || fail "the cause is not named: $(cat "$work/full.log")"
[ "$(listing "$full")" = "$before" ] || fail "the full disk changed the folder: $(listing "$full")"
# Room again: the next night's run works in the same folder.
umount "$full"
mount -t tmpfs -o size=$((size * 3 + 64))k zatbkf "$full"
backup --dir "$full" "$db" >/dev/null 2>&1 || fail "a copy after the disk was freed"

# ---- the server ends the dump's session: a lock holds pg_dump at the first table, then its
# backend is terminated, as a server that goes away mid-dump.
folder=$work/copies
mkdir -p "$folder"
backup --dir "$folder" "$db" >/dev/null || fail "the older copy"
before=$(listing "$folder")
sleep 1
hold_pjf
backup --dir "$folder" "$db" >"$work/gone.log" 2>&1 &
dumper=$!
pids+=("$dumper")
killed=0
for _ in $(seq 200); do
  killed=$(admin_psql -d postgres -At -c "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity
             WHERE datname = '$db' AND application_name = 'pg_dump' AND wait_event_type = 'Lock'")
  [ "$killed" -ge 1 ] && break
  sleep 0.1
done
[ "$killed" -ge 1 ] || fail "the dump never waited on the lock"
status=0
wait "$dumper" || status=$?
end_sessions
[ "$status" != 0 ] || fail "a dump whose server went away reported success: $(cat "$work/gone.log")"
grep -q "zat-backup: the dump of $db failed; no copy written" "$work/gone.log" || fail "message of the lost server: $(cat "$work/gone.log")"
[ "$(listing "$folder")" = "$before" ] || fail "the lost server changed the folder: $(listing "$folder")"

# No server at all: the same message, nothing written.
if PGPASSWORD=x "$src/server/tools/zat-backup" -h "$work/nosocket" -U "$ZAT_PG_USER" --dir "$folder" "$db" >"$work/none.log" 2>&1; then
  fail "a copy without a server reported success"
fi
grep -q "zat-backup: the dump of $db failed" "$work/none.log" || fail "message without a server: $(cat "$work/none.log")"
[ "$(listing "$folder")" = "$before" ] || fail "the missing server changed the folder"

# ---- killed with -9 in the middle: what is left is hidden and named .partial, and the next
# run clears it.
hold_pjf
sleep 1
backup --dir "$folder" "$db" >/dev/null 2>&1 &
dumper=$!
for _ in $(seq 200); do
  [ "$(admin_psql -d postgres -At -c "SELECT count(*) FROM pg_stat_activity WHERE datname = '$db' AND application_name = 'pg_dump'
       AND wait_event_type = 'Lock'")" -ge 1 ] && break
  sleep 0.1
done
kill -9 "$dumper"
wait "$dumper" 2>/dev/null || true
end_sessions
[ "$(copies "$folder")" = 1 ] || fail "a killed run left a file with a copy's name: $(ls -A "$folder")"
ls -A "$folder" | grep -qv -E "^(\.zat-backup\.lock|$db-[0-9]{8}T[0-9]{6}Z\.(dump|globals\.sql)|\..*\.partial)$" \
  && fail "a killed run left: $(ls -A "$folder")"
sleep 1
backup --dir "$folder" "$db" >/dev/null || fail "a run after the killed one"
ls -A "$folder" | grep -q '\.partial$' && fail "the killed run's partial file stayed: $(ls -A "$folder")"

# ---- retention: with --keep 2, the two newest copies stay, each with its globals.
for _ in 1 2; do sleep 1; backup --dir "$folder" --keep 2 "$db" >"$work/keep.log" || fail "a copy with --keep"; done
[ "$(copies "$folder")" = 2 ] || fail "--keep 2 left $(copies "$folder") copies: $(ls "$folder")"
[ "$(ls "$folder" | grep -c '\.globals\.sql$')" = 2 ] || fail "--keep 2 left the globals: $(ls "$folder")"
newest=$(ls "$folder" | grep '\.dump$' | sort | tail -n 1)
[ -f "$folder/${newest%.dump}.globals.sql" ] || fail "the newest copy has no globals"
grep -q "removed 1 older copies (keeping 2)" "$work/keep.log" || fail "the removal is not reported: $(cat "$work/keep.log")"
pg_restore --list "$folder/$newest" >/dev/null || fail "the newest copy does not read back"
# ---- passwords only when asked, and only a superuser reads them.
grep -q PASSWORD "$folder/${newest%.dump}.globals.sql" && fail "a copy without --with-passwords holds passwords"
sleep 1
if backup --dir "$work/secret" --with-passwords "$db" >"$work/secret.log" 2>&1; then fail "the owner read the passwords"; fi
grep -q "the roles and settings of $db could not be read" "$work/secret.log" || fail "message without the right: $(cat "$work/secret.log")"
[ "$(copies "$work/secret")" = 0 ] || fail "a copy without its roles was written"
PGPASSWORD=$ZAT_PG_ADMIN_PASSWORD "$src/server/tools/zat-backup" -h "$ZAT_PG_SOCKET" -p "$ZAT_PG_PORT" -U postgres \
  --dir "$work/secret" --with-passwords "$db" >/dev/null || fail "a copy with the passwords, as the superuser"
grep -q "^CREATE ROLE zat_app WITH .* PASSWORD 'SCRAM-SHA-256" "$work/secret"/*.globals.sql || fail "no password verifier of zat_app"
echo "backup faults: full disk, lost server, no server and kill -9 leave the older copies and no complete-looking file; --keep holds"
