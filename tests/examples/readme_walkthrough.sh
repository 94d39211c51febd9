#!/usr/bin/env bash
# README "Pointing it at a real server", walked through from an empty PostgreSQL server: the
# commands between the README's walk-through marks run as written (roles and database,
# zat-migrate without demo data, the first administrator, the program folder), then the real
# program starts on a virtual display and the administrator signs in with typed keys; the
# sign-in must leave its audit row and no message box.
#   readme_walkthrough.sh SOURCEDIR BINARYDIR
set -euo pipefail
root=$(cd "${1:?source dir}" && pwd)
build=$(cd "${2:?binary dir}" && pwd)
work=$(mktemp -d /tmp/zatwalk.XXXXXX)
state=$work/pg.state
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  bash "$root/tests/support/pgcluster.sh" stop "$state" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  if [ -n "${DISPLAY:-}" ]; then
    shot=/tmp/zatwalk-failure-$$.png
    import -window root "$shot" 2>/dev/null && echo "screen at the failure: $shot" >&2
  fi
  for f in "$work"/*.log; do [ -s "$f" ] && { echo "--- $f" >&2; cat "$f" >&2; }; done
  exit 1
}

# An empty server, as a new site has it: only the superuser postgres.
bash "$root/tests/support/pgcluster.sh" start-empty "$state" >/dev/null
# shellcheck disable=SC1090
. "$state"

# What the README asks the reader to set first.
secret() { head -c 12 /dev/urandom | base64 | tr -d '/+='; }
export PGHOST=$ZAT_PG_SOCKET PGPORT=$ZAT_PG_PORT PGPASSWORD=$ZAT_PG_ADMIN_PASSWORD
export ZAT_PROGRAM_DIR=$work/program
ZAT_OWNER_PASSWORD=$(secret)
ZAT_APP_PASSWORD=$(secret)
ZAT_ADMIN_PASSWORD=Adm.$(secret | cut -c1-10)
export ZAT_OWNER_PASSWORD ZAT_APP_PASSWORD ZAT_ADMIN_PASSWORD

# The README's commands, as written. Another build folder than build/ takes their place.
awk '/<!-- walk-through: begin -->/ {on = 1} /<!-- walk-through: end -->/ {on = 0}
     on && /^```sh$/ {code = 1; next} code && /^```$/ {code = 0; next} code' "$root/README.md" >"$work/steps.sh"
grep -q 'zat-migrate' "$work/steps.sh" && grep -q 'zat-cipher conection' "$work/steps.sh" \
  || fail "the README's walk-through commands were not found"
if [ "$build" != "$root/build" ]; then
  sed -i "s#build/bin/#$build/bin/#g; s#build/lib/#$build/lib/#g" "$work/steps.sh"
  export ZAT_CIPHER=$build/bin/zat-cipher
fi
(cd "$root" && bash -euo pipefail "$work/steps.sh") >"$work/steps.log" 2>&1 || fail "the README's commands"
grep -q "created the administrator admin" "$work/steps.log" || fail "no administrator"

# Step 4: the regional settings and the program, as the README starts it.
mkdir -p "$work/runtime" "$work/config"
chmod 700 "$work/runtime"
# shellcheck source=../support/xdisplay.sh
. "$root/tests/support/xdisplay.sh"
zat_start_display "$work"
# A desktop as the reader has it: a window manager and a Latin American keyboard, whose acute
# accent is a dead key.
setxkbmap -layout latam || fail "setxkbmap latam"
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
# The launcher compiles the locale into the cache, as on a reader's first start.
(cd "$root" && exec env XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" \
  ZAT_INSTANCE_LOCK="$work/zat.lock" ZAT_EXECUTABLE="$build/bin/zat" \
  packaging/zat-launcher --program-dir "$ZAT_PROGRAM_DIR") >"$work/zat.log" 2>&1 &
zat=$!
pids+=("$zat")
window=$(zat_wait_window '^ZAT Versión' "$zat")
xdotool windowfocus --sync "$window"
xdotool type --delay 30 admin
xdotool key Return
xdotool type --delay 30 "$ZAT_ADMIN_PASSWORD"
xdotool key Return

audit() {
  psql -X -At -U postgres -d zat -c "SELECT count(*) FROM mensajes m JOIN pjf p ON p.id_pjf = m.a_pjf
    WHERE p.usuario = 'admin' AND m.id_tipo_de_mensaje = 2 AND m.subject = 'Inicio' AND m.body = 'Ingreso al sistema'"
}
rows=0
for _ in $(seq 300); do
  rows=$(audit)
  [ "$rows" = 1 ] && break
  kill -0 "$zat" 2>/dev/null || fail "the program ended after the sign-in"
  sleep 0.1
done
[ "$rows" = 1 ] || fail "no audit row of the sign-in"
# The main window is up under the application file's names, and nothing else is shown (a
# failed audit or start-up step would show a message box).
sleep 1
kill -0 "$zat" 2>/dev/null || fail "the program ended"
shown=$(xdotool search --onlyvisible --name '.' getwindowname %@ 2>/dev/null | grep -v '^openbox$' | sort -u)
expected="Laboratorio Analítico del Plata S.A. / Laboratorio Analítico del Plata S.A."
[ "$shown" = "$expected" ] || fail "windows shown: $shown"

# The first client, from the keyboard, on this database made without the demo.
site_sql() { psql -X -At -U postgres -d zat -c "$1"; }
# shellcheck source=../support/first_client.sh
. "$root/tests/support/first_client.sh"
zat_save_first_client "$(zat_wait_window "^$expected\$" "$zat")" "$zat"
echo "readme walk-through: signed in as admin on a new database; audit row written; first client saved"
