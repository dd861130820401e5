#!/usr/bin/env bash
# The application in a real window: Xvfb on a free display, the application and the
# camera simulator inside an isolated network namespace. Screenshots of the connecting
# screen, the live view once the camera is ready and the not-found screen when no camera
# answers, in English and in Japanese, kept in <build>/artifacts/screenshots/ and checked.
#   tests/gui/run-gui-test.sh <build dir> [scenes script] [screen WxH] [screenshot folder]
# (defaults: scenes.sh, 1280x1280, <build>/artifacts/screenshots).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$(cd "${1:?build dir}" && pwd)
SCENES=${2:-scenes.sh}
# The window opens phone-sized at the top left; the default screen leaves room to resize it.
SCREEN=${3:-1280x1280}
SHOTS=${4:-$BUILD/artifacts/screenshots}
for tool in Xvfb import convert compare identify setpriv xdotool dbus-daemon; do
  command -v "$tool" >/dev/null || { echo "run-gui-test: $tool missing (scripts/deps.sh)"; exit 77; }
done
[ -x /usr/libexec/at-spi-bus-launcher ] && /usr/bin/python3 -c 'import pyatspi' 2>/dev/null \
  || { echo "run-gui-test: the accessibility bus or pyatspi is missing (scripts/deps.sh)"; exit 77; }

# Every child gets a signal of its own when this script dies, however it dies: CTest's
# time-out kills only this process, and a trap never runs under SIGKILL.
xvfb="" scenes=""
cleanup() {
  [ -n "$scenes" ] && kill "$scenes" 2>/dev/null
  [ -n "$scenes" ] && wait "$scenes" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  [ -n "$xvfb" ] && wait "$xvfb" 2>/dev/null
  return 0
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

# Two runs may pick the same free display at once; the X server's lock file, which holds
# its owner's process id, says which of them got it, and the other tries the next one.
display=""
# A lock file whose server is gone (one killed outright) is stale: Xvfb takes it over,
# so killed runs do not use up the display numbers.
display_taken() {
  local owner
  owner=$(tr -d ' \n' <"/tmp/.X$1-lock" 2>/dev/null) || return 1
  [ -n "$owner" ] && kill -0 "$owner" 2>/dev/null
}
# SORVANE_GUI_DISPLAYS names the display numbers to try (a shared machine hands them out).
for n in ${SORVANE_GUI_DISPLAYS:-$(seq 90 199)}; do
  display_taken "$n" && continue
  setpriv --pdeathsig KILL Xvfb ":$n" -screen 0 "${SCREEN}x24" -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do
    kill -0 "$xvfb" 2>/dev/null || break
    [ -e "/tmp/.X11-unix/X$n" ] && [ "$(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null)" = "$xvfb" ] \
      && { display=$n; break; }
    sleep 0.1
  done
  [ -n "$display" ] && break
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  xvfb=""
done
[ -n "$display" ] || { echo "run-gui-test: no free display"; exit 1; }

export DISPLAY=":$display"
# Not exec: this shell stays to stop the display server when the scenes end.
setpriv --pdeathsig TERM "$ROOT/scripts/netns.sh" -- bash "$ROOT/tests/gui/$SCENES" "$BUILD" \
  "$SHOTS" &
scenes=$!
status=0
wait "$scenes" || status=$?
scenes=""
exit "$status"
