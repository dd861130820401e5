#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test.
# Networked tests wrap themselves in an isolated network namespace.
#   BUILD_DIR=dir CMAKE_ARGS=... CTEST_ARGS=... scripts/test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} ${CMAKE_ARGS:-} >/dev/null
cmake --build "$BUILD" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
export QT_QPA_PLATFORM=offscreen
# Leaks the sanitizer build finds in system libraries are theirs (scripts/lsan.supp).
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# Every process the tests start inherits this mark; whatever still carries it once the
# tests are over was left behind.
SORVANE_TEST_RUN="$$-$(date +%s%N)"
export SORVANE_TEST_RUN
leftovers() {
  local pid
  for pid in /proc/[0-9]*; do
    pid=${pid#/proc/}
    [ "$pid" = "$$" ] && continue
    grep -qz "^SORVANE_TEST_RUN=$SORVANE_TEST_RUN\$" "/proc/$pid/environ" 2>/dev/null && echo "$pid"
  done
  return 0
}
stop_leftovers() {
  export -n SORVANE_TEST_RUN
  local left
  left=$(leftovers)
  [ -n "$left" ] || return 0
  # Asked first, so display servers and simulators clean up after themselves.
  kill -TERM $left 2>/dev/null
  for _ in $(seq 20); do
    left=$(leftovers)
    [ -n "$left" ] || return 0
    sleep 0.1
  done
  kill -KILL $left 2>/dev/null
  return 0
}
trap 'stop_leftovers; exit 130' INT TERM HUP

status=0
# In the background and waited for, so a signal to this script is handled at once
# rather than after the tests (bash defers traps while a foreground child runs).
(cd "$BUILD" && exec ctest --output-on-failure -j "$(nproc)" ${CTEST_ARGS:-}) &
wait $! || status=$?

# The check's own children must not carry the mark.
export -n SORVANE_TEST_RUN
left=$(leftovers)
if [ -n "$left" ]; then
  echo "test.sh: processes started by the tests are still running:"
  ps -o pid,ppid,etime,args -p $left || true
  kill -KILL $left 2>/dev/null || true
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
