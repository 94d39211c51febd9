#!/usr/bin/env bash
# Builds the project and opens the demo's application file (.demo/program/cfg/zat.cxn) in
# Ondrel. The file is the one `bash scripts/demo.sh` writes; when the demo has not run yet, the
# program folder is written here the same way (Ondrel needs no server, so its credentials are
# placeholders that the next scripts/demo.sh replaces).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/build.sh"

program="$root/.demo/program"
cxn="$program/cfg/zat.cxn"
if [ ! -f "$cxn" ]; then
  mkdir -p "$root/.demo"
  printf '%s\n' "sin-servidor" | bash "$root/scripts/program-folder.sh" --demo "$program" zat "localhost/zat"
fi
echo "Ondrel: $cxn"

run=("$root/build/bin/ondrel" "$cxn")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: running under a virtual one (xvfb-run)."
  run=(xvfb-run -a "${run[@]}")
fi
"${run[@]}"
