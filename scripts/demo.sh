#!/usr/bin/env bash
# Builds the program, starts a private PostgreSQL server with the demo data in .demo/, and runs
# ZAT against it. The server stops when the program ends.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/build.sh"

demo="$root/.demo"
state="$demo/pg.state"
mkdir -p "$demo"
trap 'bash "$root/tests/support/pgcluster.sh" stop "$state" >/dev/null 2>&1 || true' EXIT
bash "$root/tests/support/pgcluster.sh" start "$state" "$root/server" "$root/build/lib/postgresql/zat_crypto.so"
# shellcheck disable=SC1090
. "$state"
PGPASSWORD=$ZAT_PG_ADMIN_PASSWORD psql -X -q -h "$ZAT_PG_SOCKET" -U postgres -d postgres \
  -c "CREATE DATABASE zat TEMPLATE zat_template OWNER zat" \
  -c "REVOKE TEMPORARY ON DATABASE zat FROM PUBLIC" >/dev/null

# The program folder: both INI files, the application file, language and report files.
program="$demo/program"
printf '%s\n' "$ZAT_PG_APP_PASSWORD" \
  | bash "$root/scripts/program-folder.sh" --demo "$program" "$ZAT_PG_APP_USER" "$ZAT_PG_SOCKET:$ZAT_PG_PORT/zat"

# The program needs regional settings of DD/MM/YYYY dates, HH:MM:SS times, "." and ",": the
# locale the packages ship (es_MX.UTF-8@zat), compiled as their install step does, and set
# by the packages' launcher (the character type stays the desktop's, for its dead keys).
[ -f "$demo/locale/es_MX.UTF-8@zat/LC_TIME" ] || "$root/resources/locale/zat-locale" "$demo/locale"
export ZAT_INSTANCE_LOCK="$demo/zat.lock"
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$demo/runtime"
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
fi

# The demo's per-user settings (last user, printers, saved searches) start afresh with its
# database and never touch the account's own.
rm -rf "$demo/config"
mkdir -p "$demo/config"

run=(env ZAT_EXECUTABLE="$root/build/bin/zat" ZAT_LOCALE_DIR="$demo/locale" XDG_CONFIG_HOME="$demo/config"
  sh "$root/packaging/zat-launcher" --program-dir "$program")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: running under a virtual one (xvfb-run)."
  run=(xvfb-run -a "${run[@]}")
fi
"${run[@]}"
