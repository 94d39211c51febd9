#!/usr/bin/env bash
# The program's data access (carried by the report plugin) and the library Belvar are built
# from the same sources: no symbol of one may carry the mangled name of the other's, and the
# plugin exports none of its data-access symbols.
set -euo pipefail
plugin=${1:?plugin}
library=${2:?library}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

belvar_symbols() { nm --defined-only "$@" | awk '{print $3}' | grep -E '6belvar' | sort -u; }

belvar_symbols "$plugin" >"$work/plugin"
belvar_symbols "$library" >"$work/library"
[ -s "$work/plugin" ] || { echo "FAIL: no data-access symbol in $plugin"; exit 1; }
[ -s "$work/library" ] || { echo "FAIL: no data-access symbol in $library"; exit 1; }
shared=$(comm -12 "$work/plugin" "$work/library")
if [ -n "$shared" ]; then
  echo "FAIL: symbols of both variants share a name:"; echo "$shared" | c++filt | sed 20q; exit 1
fi
c++filt <"$work/plugin" | grep -F 'belvar::program::ClsConnection::OpenConnection' >/dev/null \
  || { echo "FAIL: the plugin's connection is not the program's"; exit 1; }
c++filt <"$work/library" | grep -F 'belvar::library::ClsConnection::OpenConnection' >/dev/null \
  || { echo "FAIL: the library's connection is not its own"; exit 1; }
exported=$(nm -D --defined-only "$plugin" | awk '{print $3}' | grep -E '6belvar' || true)
if [ -n "$exported" ]; then
  echo "FAIL: the plugin exports data-access symbols:"; echo "$exported" | c++filt | sed 20q; exit 1
fi
echo "1 passed, 0 failed"
