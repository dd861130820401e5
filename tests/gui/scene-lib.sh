# Shared by the scene scripts (sourced after they set WORK, their log folder): the
# processes they start, failures, waiting for a log line, colour counts, and the end.

pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP
# A step that stops the script (set -e) says which one, instead of ending it silently.
trap 'echo "FAIL: ${BASH_SOURCE[0]##*/} line $LINENO: \"$BASH_COMMAND\" returned $?"' ERR
failures=0
SETPRIV=$(command -v setpriv)

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A session bus on a path socket (abstract sockets do not cross into the namespace) and
# the accessibility bus on it, so the scenes can read the window as a screen reader does.
start_accessibility_bus() {
  dbus-daemon --session --address="unix:path=$WORK/bus" --nofork >"$WORK/dbus.log" 2>&1 &
  pids+=("$!")
  for _ in $(seq 50); do [ -S "$WORK/bus" ] && break; sleep 0.1; done
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/bus"
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$WORK/at-spi.log" 2>&1 &
  pids+=("$!")
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

# The application's window of process `pid` (the display is larger than the window).
window_of() {
  xdotool search --sync --onlyvisible --pid "$1" 2>/dev/null | head -n 1
}

# The window of the application (process $app): a screenshot after `delay` seconds
# (SHOT_DELAY unless given), a click at a point of it, and a new size ("WxH").
shoot() {
  sleep "${2:-${SHOT_DELAY:-0}}"
  import -window "$(window_of "$app")" "$1"
  echo "screenshot $1"
}
tap() { xdotool mousemove --window "$(window_of "$app")" "$1" "$2" click 1; }
resize() { xdotool windowsize "$(window_of "$app")" "${1%x*}" "${1#*x}"; sleep 0.8; }

# Waits until `file` has a line matching `pattern`, up to `seconds`.
wait_for_line() {
  local file=$1 pattern=$2 seconds=$3
  for _ in $(seq $((seconds * 10))); do
    grep -q -- "$pattern" "$file" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# Pixels of `image` within 3 % of `colour` (text edges carry colour fringes nearby).
count_colour() {
  convert "$1" -fuzz 3% -fill '#ff00ff' -opaque "$2" -fill black +opaque '#ff00ff' \
    -fill white -opaque '#ff00ff' -format '%[fx:round(mean*w*h)]' info:
}

# The end of a scene script: a sanitizer build reports through the programs' output,
# not their exit codes; on any failure the logs' last lines are shown.
finish_scenes() {
  if grep -l -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$WORK"/*.log 2>/dev/null; then
    fail "a sanitizer reported an error (logs above)"
  fi
  if [ "$failures" -gt 0 ]; then
    for f in "$WORK"/*.log; do echo "== $f"; tail -20 "$f"; done
    exit 1
  fi
  echo "$1"
}
