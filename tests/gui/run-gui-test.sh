#!/usr/bin/env bash
# The application in a real window: Xvfb on a free display, the application and the
# camera simulator inside an isolated network namespace. Screenshots of the connecting
# screen, the live view once the camera is ready and the not-found screen when no camera
# answers, in English and in Japanese, kept in <build>/artifacts/screenshots/ and checked.
#   tests/gui/run-gui-test.sh <build dir>
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$(cd "${1:?build dir}" && pwd)
for tool in Xvfb import convert compare identify setpriv xdotool dbus-daemon; do
  command -v "$tool" >/dev/null || { echo "run-gui-test: $tool missing (scripts/deps.sh)"; exit 77; }
done
[ -x /usr/libexec/at-spi-bus-launcher ] && /usr/bin/python3 -c 'import pyatspi' 2>/dev/null \
  || { echo "run-gui-test: the accessibility bus or pyatspi is missing (scripts/deps.sh)"; exit 77; }

display=""
for n in $(seq 90 199); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=$n; break; fi
done
[ -n "$display" ] || { echo "run-gui-test: no free display"; exit 1; }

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

# The window opens phone-sized at the top left; the screen leaves room to resize it.
setpriv --pdeathsig KILL Xvfb ":$display" -screen 0 1280x1280x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done

export DISPLAY=":$display"
# Not exec: this shell stays to stop the display server when the scenes end.
setpriv --pdeathsig TERM "$ROOT/scripts/netns.sh" -- bash "$ROOT/tests/gui/scenes.sh" "$BUILD" \
  "$BUILD/artifacts/screenshots" &
scenes=$!
status=0
wait "$scenes" || status=$?
scenes=""
exit "$status"
