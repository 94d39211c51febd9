#!/usr/bin/env bash
# Failover without lost work: workstations of the load test save against a primary whose
# every commit waits for its synchronous standby; half-way the primary's postmaster is killed
# with kill -9 and the standby promoted. The program folder names both servers in SERVER, so
# the workstations' connections find the new primary by themselves (target_session_attrs=
# read-write). Every action that met the failure must say the connection was lost, none may
# end in another error, and the load test's checker, run over the promoted server, must find
# every save reported stored. Prints the time from the kill to the first save stored after it.
#   failover.sh SOURCE_DIR BUILD_DIR PRIMARY_STATE STANDBY_STATE [WORKERS SECONDS]
# The states are the fixture's (pgcluster.sh copy and standby ... sync), stopped by it.
set -euo pipefail
root=$1 build=$2 primary=$3 standby=$4 workers=${5:-6} seconds=${6:-24}
bin="$build/bin/loadgen"
[ -x "$bin" ] || { echo "failover: $bin is not built" >&2; exit 1; }
# shellcheck disable=SC1090
. "$primary"
primary_dir=$ZAT_PG_DIR primary_sock=$ZAT_PG_SOCKET
# shellcheck disable=SC1090
standby_sock=$( . "$standby"; echo "$ZAT_PG_SOCKET")
out=$(mktemp -d /tmp/zatfailover.XXXXXX)
echo "run folder (journals, logs): $out"

sql() { PGPASSWORD=$ZAT_PG_ADMIN_PASSWORD psql -X -qAt -v ON_ERROR_STOP=1 -h "$1" -p 5432 -U postgres -d postgres -c "$2"; }
[ "$(sql "$primary_sock" "SELECT count(*) FROM pg_stat_replication WHERE sync_state = 'sync'")" = 1 ] \
  || { echo "failover: the standby is not synchronous" >&2; exit 1; }
sql "$primary_sock" "CREATE DATABASE bench OWNER zat TEMPLATE zat_template" >/dev/null

export PGHOST=$primary_sock PGPORT=5432 PGPASSWORD=$ZAT_PG_PASSWORD
export ZAT_BENCH_USER=zat ZAT_BENCH_PASSWORD=$ZAT_PG_PASSWORD ZAT_BENCH_SERVER="$primary_sock:5432/bench"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$out}
printf '%s\n' "$ZAT_PG_APP_PASSWORD" | ZAT_CIPHER="$build/bin/zat-cipher" \
  bash "$root/scripts/program-folder.sh" --demo "$out/program" "$ZAT_PG_APP_USER" \
  "$primary_sock:5432,$standby_sock:5432/bench" >/dev/null
export ZAT_LOADGEN_PROGRAM="$out/program" ZAT_LOADGEN_CLIENT_ROLE="$ZAT_PG_APP_USER"
"$root/resources/locale/zat-locale" "$out/locale" >/dev/null
export ZAT_LOADGEN_RUN=$(date +%H%M%S)
ZAT_LOADGEN_USER_PASSWORD=$(head -c 12 /dev/urandom | base64 | tr -d '/+=')
export ZAT_LOADGEN_USER_PASSWORD
"$bin" setup "$workers" "$out" >/dev/null

# The kill and the promotion, as an operator (or a cluster manager) does them.
failover="date +%s%3N >'$out/kill.ms'; bash '$root/tests/support/pgcluster.sh' kill '$primary';
  date +%s%3N >'$out/down.ms'; bash '$root/tests/support/pgcluster.sh' promote '$standby'; date +%s%3N >'$out/promoted.ms'"
status=0
# No workstation is killed here (--kill-every beyond the run): the one fault is the server's.
env LOCPATH="$out/locale" LC_ALL=es_MX.UTF-8@zat "$bin" drive --workers "$workers" --seconds "$seconds" --out "$out" \
  --pgdata "$primary_dir/data" --think 50 300 --faults --kill-every 100000 --restart-command "$failover" \
  >"$out/drive.txt" || status=1
cat "$out/drive.txt"
[ -s "$out/promoted.ms" ] || { echo "FAULT: the standby was not promoted" >&2; exit 1; }

# What the workstations reported, from their journals: C seq action ms status result text end.
# The old primary's sessions go on for a moment after the postmaster's kill (until they notice
# it), so a save may still be stored there; the first save begun once they were all gone was
# stored on the new primary.
kill_ms=$(cat "$out/kill.ms") down_ms=$(cat "$out/down.ms")
read -r lost first_save first_new < <(awk -F'\t' -v k="$kill_ms" -v d="$down_ms" '
  $1 == "C" && $5 == "lost" { lost++ }
  $1 == "C" && ($5 == "ok" || $5 == "notice") && $3 ~ /^(pjf_new|pjf_modify|voucher_save|voucher_print|movement_save)$/ {
    if ($8 > k && (first == "" || $8 < first)) first = $8
    if ($8 - $4 > d && (after == "" || $8 < after)) after = $8
  }
  END { print lost + 0, (first == "" ? "none" : first), (after == "" ? "none" : after) }' "$out"/w*.log)
echo "actions that met the failure and said the connection was lost: $lost"
[ "$lost" -gt 0 ] || { echo "FAULT: no action met the failure" >&2; status=1; }
if [ "$first_new" = none ]; then
  echo "FAULT: no save was stored on the new primary" >&2
  status=1
else
  echo "kill -9 of the primary's postmaster: its sessions gone after $((down_ms - kill_ms)) ms, the standby" \
    "promoted after $(( $(cat "$out/promoted.ms") - kill_ms )) ms; the first save stored on the new primary" \
    "ended $((first_new - kill_ms)) ms after the kill"
  [ "$first_save" != none ] && [ "$first_save" -lt "$down_ms" ] &&
    echo "(saves still stored by the old primary's sessions after the kill: the first $((first_save - kill_ms)) ms after it)"
fi
[ "$(sql "$standby_sock" "SELECT pg_is_in_recovery()")" = f ] || { echo "FAULT: the standby is still in recovery" >&2; status=1; }

# The checker over the promoted server: every save reported stored is there, complete.
PGHOST=$standby_sock ZAT_BENCH_SERVER="$standby_sock:5432/bench" "$bin" check "$out" || status=1
exit $status
