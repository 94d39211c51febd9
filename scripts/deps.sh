#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the demo need (only what is missing).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libqt6sql6-psql libqt6sql6-odbc libgl-dev qt6-translations-l10n
  unixodbc unixodbc-dev odbc-postgresql libpq-dev
  postgresql-15 postgresql-client-15 postgresql-server-dev-15 locales pgbouncer
  libxlsxwriter-dev libminizip-dev libsodium-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  poppler-utils python3 python3-openpyxl xvfb xauth
  xdotool imagemagick x11-xkb-utils xkb-data
  dpkg-dev debhelper file lintian desktop-file-utils appstream openbox clang-format
)
# Only scripts/fuzz.sh asks for these: clang and its libFuzzer runtime.
if [ "${ZAT_DEPS_FUZZ:-0}" = 1 ]; then
  packages+=(clang libclang-rt-14-dev)
fi
if [ -n "${ZAT_EXTRA_PACKAGES:-}" ]; then
  # shellcheck disable=SC2206
  packages+=(${ZAT_EXTRA_PACKAGES})
fi

missing=()
for p in "${packages[@]}"; do
  case "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)" in *"install ok installed"*) ;; *) missing+=("$p") ;; esac
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_=()
[ "$(id -u)" = 0 ] || sudo_=(sudo)
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_[@]}" apt-get update -qq
"${sudo_[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
