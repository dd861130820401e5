#!/usr/bin/env bash
# The demo: installs what is missing, builds, then starts the camera simulator and the
# application together in an isolated network namespace, on your display. The
# application finds the simulated camera, connects and shows its live view; closing the
# application ends the simulator.
#   --watch [SMART_WATCH_MN2|SMART_WATCH_SW2]  also start the desktop smart watch
#                                              (sorvane-watch) beside the application
# Other arguments go to the application (--test-camera: a moving test pattern stands in
# for the phone's own camera).
set -euo pipefail
WATCH=""
if [ "${1:-}" = "--watch" ]; then
  shift
  WATCH=SMART_WATCH_MN2
  case "${1:-}" in SMART_WATCH_*) WATCH=$1; shift ;; esac
fi
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} ${CMAKE_ARGS:-} >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target sorvane sorvane-camsim sorvane-watch
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display (DISPLAY or WAYLAND_DISPLAY) to show the application on" >&2
  exit 1
fi
# The display's socket file reaches into the namespace; a display over TCP does not.
# The simulator goes with the shell that started it, however that shell ends.
exec scripts/netns.sh -- bash -c '
  build=$1 watchModel=$2; shift 2
  setpriv --pdeathsig TERM "$build/sim/sorvane-camsim" >/dev/null &
  sim=$!
  trap "kill $sim 2>/dev/null; wait $sim 2>/dev/null" EXIT
  echo "camera simulator: process $sim (kill -USR1 $sim makes the camera leave remote shooting)"
  if [ -n "$watchModel" ]; then
    setpriv --pdeathsig TERM "$build/companion/sorvane-watch" --model "$watchModel" &
    watch=$!
    trap "kill $sim $watch 2>/dev/null; wait $sim $watch 2>/dev/null" EXIT
    echo "smart watch: process $watch"
  fi
  "$build/src/sorvane" "$@"
' run "$BUILD" "$WATCH" "$@"
