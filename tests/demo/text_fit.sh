#!/usr/bin/env bash
# Runs the text-fit test of every window on real displays as offices have them: 1280x800,
# 1920x1080, and 1920x1080 with the desktop's scale at 1.5 (1280x720 to the program), each
# under a window manager so windows get frames and maximise as a person's do. A failing size
# leaves a screenshot; ZAT_TEXT_FIT_SHOTS=DIR keeps one of every window measured.
#   text_fit.sh TEST_BINARY SOURCEDIR
set -euo pipefail
binary=${1:?test binary}
src=${2:?source dir}
work=$(mktemp -d /tmp/zattextfit.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# shellcheck source=../support/xdisplay.sh
. "$src/tests/support/xdisplay.sh"

status=0
for case in 1280x800:1 1920x1080:1 1920x1080:1.5; do
  size=${case%%:*} scale=${case##*:}
  dir=$work/$size-$scale
  mkdir -p "$dir"
  pids=()
  zat_start_display "$dir" "$size"
  openbox >"$dir/openbox.log" 2>&1 &
  pids+=($!)
  sleep 0.5
  echo "== $size, scale $scale"
  QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale ZAT_TEST_SOURCE_DIR=$src "$binary" \
    --gtest_filter='*EveryWindowShowsItsTextsWhole*' >"$dir/test.log" 2>&1 || true
  grep -v '^\[ *\(RUN\|OK\) *\]' "$dir/test.log" | grep -A200 'Failure\|SKIPPED' || true
  if ! grep -q '^\[  PASSED  \] 1 test' "$dir/test.log"; then
    shot=/tmp/zattextfit-$size-$scale-$$.png
    import -window root "$shot" 2>/dev/null && echo "screen at the end: $shot" >&2
    tail -n 5 "$dir/test.log" >&2
    status=1
  fi
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
done
exit $status
