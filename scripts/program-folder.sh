#!/usr/bin/env bash
# Writes a program folder for `zat`: both INI files, the application file, the language files,
# the report tree and the spreadsheet template. The demo and the tests use this one script.
#
#   printf '%s\n' "$PASSWORD" | bash scripts/program-folder.sh DIR USER SERVER
#
# The database password is read from standard input so that it never shows in a process list.
# ZAT_CIPHER names the zat-cipher program (default build/bin/zat-cipher, or the installed one);
# ZAT_CXN_TEXT the plain application file (default the demo's zat.cxn.txt). An earlier program
# folder at DIR is replaced. The packaged copy (share/zat/program-folder.sh) takes the installed
# resources beside it.
set -euo pipefail
here=$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")" && pwd)
if [ -f "$here/config/ZAT.INI" ]; then
  resources=$here
  default_cipher=$here/../../bin/zat-cipher
else
  resources=$here/../resources
  default_cipher=$here/../build/bin/zat-cipher
fi
if [ $# -ne 3 ]; then
  echo "usage: printf '%s\\n' PASSWORD | $0 DIR USER SERVER" >&2
  exit 2
fi
dir=$1 user=$2 server=$3
cipher=${ZAT_CIPHER:-$default_cipher}
cxn_text=${ZAT_CXN_TEXT:-$resources/demo/zat.cxn.txt}
IFS= read -r password || [ -n "$password" ] || { echo "$0: no password on standard input" >&2; exit 2; }

# Only a program folder (or an empty or missing one) is emptied: a wrong DIR loses nothing.
if [ -d "$dir" ] && [ -n "$(ls -A "$dir")" ] && [ ! -f "$dir/zat.ini" ]; then
  echo "$0: $dir is not a program folder (no zat.ini); not emptying it" >&2
  exit 1
fi
rm -rf "$dir"
mkdir -p "$dir/cfg" "$dir/lang" "$dir/reports"
cp "$resources/config/ZAT.INI" "$dir/ZAT.INI"
# The [Conection] section, written as zat-cipher prints it (the password on its standard input).
cp "$resources/config/zat.ini.in" "$dir/zat.ini"
printf '%s\n' "$password" | "$cipher" conection "$user" "$server" >>"$dir/zat.ini"
"$cipher" cxn <"$cxn_text" >"$dir/cfg/zat.cxn"
cp -r "$resources/lang/." "$dir/lang/"
# [Reports] Path=reports: the record card, the lists of the report runner and, in the same
# folder (names match regardless of case), the export template "Reports/caratula.json".
cp -r "$resources/reports/." "$dir/reports/"
cp "$resources/templates/caratula.json" "$dir/reports/caratula.json"
