#!/usr/bin/env bash
# Runs inside the namespace (see run-gui-test.sh): the exposure aids over the simulator's
# bright and dark scenes. Each is switched on through its list (found on the
# accessibility bus, its state read back there), then the window is shot in portrait,
# with the picture turned a quarter, and in landscape; the peaking colour, the zebra and
# the histogram plate's clipping state are checked in each.
set -euo pipefail
BUILD=$1
OUT=$2
mkdir -p "$OUT"
rm -f "$OUT"/*.png
export QT_QPA_PLATFORM=xcb
export QT_LOGGING_RULES="sorvane.view.debug=true"
WORK="$OUT/../aids-logs"
rm -rf "$WORK"
mkdir -p "$WORK"
# shellcheck source=scene-lib.sh
source "$(dirname "$0")/scene-lib.sh"
HERE=$(dirname "$0")

start_accessibility_bus

stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }
SHOT_DELAY=1.0
click_at() { [ -n "${2:-}" ] && xdotool mousemove "$1" "$2" sleep 0.05 click 1; return 0; }
states() { /usr/bin/python3 "$HERE/aid-states.py" Sorvane >"$1" 2>"$1.err" || true; }
# The field `n` of the state line of role `role` named `name`.
state_of() { awk -F'\t' -v r="$2" -v n="$3" -v f="$4" '$1 == r && $2 == n { print $f; exit }' "$1"; }

# Peaking paints #FF40C0; the zebra lays black and white at 55 % over clipped pixels, so
# over a white sky it leaves grey (115) and white, over a black floor black and grey (140).
check_aids() {
  local shot=$1 scene=$2 magenta zebra
  magenta=$(count_colour "$shot" '#ff40c0')
  [ "$magenta" -gt 150 ] || fail "$(basename "$shot"): no focus peaking ($magenta pixels)"
  if [ "$scene" = bright ]; then
    zebra=$(count_colour "$shot" '#737373')
  else
    zebra=$(count_colour "$shot" '#8c8c8c')
  fi
  [ "$zebra" -gt 500 ] || fail "$(basename "$shot"): no zebra over the clipped part ($zebra pixels)"
}

for scene in ${AIDS_SCENES:-bright dark}; do
  setpriv --pdeathsig TERM "$BUILD/sim/sorvane-camsim" --scene "$scene" >"$WORK/sim-$scene.log" 2>&1 &
  sim=$!
  pids+=("$sim")
  wait_for_line "$WORK/sim-$scene.log" 'dd.xml' 10 || fail "simulator did not start"
  log="$WORK/app-$scene.log"
  LANG=en_US.UTF-8 LANGUAGE=en "$SETPRIV" --pdeathsig TERM "$BUILD/src/sorvane" >"$log" 2>&1 &
  app=$!
  pids+=("$app")
  if ! wait_for_line "$log" 'RootView.onLiveViewStatus "OK"' 30; then
    fail "$scene: the live view did not start"
    continue
  fi
  shoot "$OUT/aids-off-$scene.png" 1.5
  [ "$(count_colour "$OUT/aids-off-$scene.png" '#ff40c0')" -lt 20 ] \
    || fail "aids-off-$scene: peaking colour with the aids off"

  states "$WORK/states-$scene-closed.txt"
  xy=$(awk -F'\t' '($1 == "push button" || $1 == "push button menu") && $2 == "Exposure aids" { print $5, $6; exit }' \
    "$WORK/states-$scene-closed.txt")
  if [ -z "$xy" ]; then
    fail "$scene: no exposure aids button on the accessibility bus"
  else
    # shellcheck disable=SC2086
    click_at $xy
    shoot "$OUT/aids-menu-open-$scene.png" 0.8
    states "$WORK/states-$scene-open.txt"
    for aid in "Histogram" "Clipping warning" "Focus peaking"; do
      [ "$(state_of "$WORK/states-$scene-open.txt" "check box" "$aid" 3)" = 0 ] \
        || fail "$scene: $aid is not listed, or on before it was chosen"
      # shellcheck disable=SC2046
      click_at $(state_of "$WORK/states-$scene-open.txt" "check box" "$aid" 5) \
        $(state_of "$WORK/states-$scene-open.txt" "check box" "$aid" 6)
      sleep 0.3
    done
    states "$WORK/states-$scene-chosen.txt"
    for aid in "Histogram" "Clipping warning" "Focus peaking"; do
      [ "$(state_of "$WORK/states-$scene-chosen.txt" "check box" "$aid" 3)" = 1 ] \
        || fail "$scene: $aid does not read as on once chosen"
    done
    shoot "$OUT/aids-menu-$scene.png" 0.5
    xdotool key --window "$(window_of "$app")" Escape
  fi
  shoot "$OUT/aids-portrait-$scene.png" 1.0
  check_aids "$OUT/aids-portrait-$scene.png" "$scene"
  states "$WORK/states-$scene-on.txt"
  clipped=$(state_of "$WORK/states-$scene-on.txt" chart Histogram 4)
  want="Highlights clipped"
  [ "$scene" = dark ] && want="Shadows clipped"
  [[ "$clipped" == *"$want"* ]] || fail "$scene: the histogram reads \"$clipped\", not \"$want\""

  rotate=$(/usr/bin/python3 "$HERE/control-at.py" Sorvane "Rotate live view" 2>/dev/null || true)
  if [ -n "$rotate" ]; then
    # shellcheck disable=SC2086
    click_at $rotate
    shoot "$OUT/aids-turned-$scene.png" 1.0
    check_aids "$OUT/aids-turned-$scene.png" "$scene"
    # shellcheck disable=SC2086
    click_at $rotate; click_at $rotate; click_at $rotate
  else
    fail "$scene: no rotate button"
  fi
  xdotool windowsize "$(window_of "$app")" 640 360
  shoot "$OUT/aids-landscape-$scene.png" 1.2
  check_aids "$OUT/aids-landscape-$scene.png" "$scene"
  states "$WORK/states-$scene-landscape.txt"
  [ -n "$(state_of "$WORK/states-$scene-landscape.txt" chart Histogram 2)" ] \
    || fail "$scene: no histogram in landscape"
  stop "$app"
  stop "$sim"
done

finish_scenes "all exposure aid scenes passed"
