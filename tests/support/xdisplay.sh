# Shell helpers of the tests that run real windows; sourced by the scripts, which define
# `fail` and the array `pids` (killed by their clean-up).
#   zat_start_display DIR [WxH]   a virtual display of its own (its number in DIR/display), 1280x800
#                           unless WxH says otherwise; exports DISPLAY
#   zat_wait_window PATTERN PID   waits for a visible window whose title matches PATTERN while PID
#                           runs; prints its id

zat_start_display() {
  local dir=$1 size=${2:-1280x800}
  exec 3>"$dir/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp >"$dir/xvfb.log" 2>&1 &
  pids+=($!)
  exec 3>&-
  for _ in $(seq 50); do [ -s "$dir/display" ] && break; sleep 0.1; done
  DISPLAY=:$(head -n 1 "$dir/display")
  [ "$DISPLAY" != ":" ] || fail "no virtual display"
  export DISPLAY
}

zat_wait_window() {
  local pattern=$1 pid=$2 window=
  for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended before the window $pattern"
    sleep 0.1
  done
  [ -n "$window" ] || fail "no window $pattern"
  echo "$window"
}
