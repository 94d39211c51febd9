#!/usr/bin/env bash
# Fails when a C++ file of the tree is not in the style of .clang-format (prints the files and
# the first differences). Run by the tests; `bash tests/format/check_format.sh --fix` rewrites them.
# The server extension is C in PostgreSQL's own style and stays out.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
  mapfile -t files < <(find src tests benchmarks fuzz examples packaging \( -name '*.cpp' -o -name '*.h' \) | sort)
fi
if [ "${1:-}" = --fix ]; then
  clang-format -i --style=file "${files[@]}"
  exit 0
fi
bad=()
for f in "${files[@]}"; do
  if ! clang-format --style=file --dry-run --Werror "$f" >/dev/null 2>&1; then
    bad+=("$f")
  fi
done
if [ ${#bad[@]} -gt 0 ]; then
  echo "Not in the style of .clang-format (bash tests/format/check_format.sh --fix):"
  for f in "${bad[@]}"; do
    echo "  $f"
    clang-format --style=file "$f" | diff -u "$f" - | sed -n '3,12p' || true
  done
  exit 1
fi
echo "${#files[@]} files in the style of .clang-format"
