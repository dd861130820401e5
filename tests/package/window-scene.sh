#!/usr/bin/env bash
# The package check's window scene, run by tests/gui/run-gui-test.sh inside a network
# namespace with DISPLAY set: the work directory comes as the build directory, the trees
# to hide in SORVANE_PACKAGE_HIDE.
#   window-scene.sh <work dir> <screenshot folder (unused)>
set -euo pipefail
work=$1
# shellcheck disable=SC2086 # one tree per word
exec unshare --mount bash "$work/run-installed.sh" window "$work/root/usr" "$work" \
  $SORVANE_PACKAGE_HIDE
