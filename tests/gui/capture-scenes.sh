#!/usr/bin/env bash
# Runs inside the namespace (see run-gui-test.sh, on a 640x640 screen): the three capture
# modes against the simulator with the test pattern camera, in English and Japanese.
# The mode selector is worked with the pointer; each step waits for the debug line that
# says it happened, and the saved pictures are checked.
set -euo pipefail
BUILD=$1
OUT=$2
mkdir -p "$OUT"
rm -f "$OUT"/*.png
export QT_QPA_PLATFORM=xcb
export QT_LOGGING_RULES="sorvane.view.debug=true;sorvane.mode.debug=true;sorvane.bridge.debug=true"
WORK="$OUT/logs"
rm -rf "$WORK"
mkdir -p "$WORK"
# shellcheck source=scene-lib.sh
source "$(dirname "$0")/scene-lib.sh"

# The window's part of the screen (it sits at the origin, portrait or landscape).
shoot() {
  sleep 1
  import -window root -crop "$2+0+0" +repage "$1"
  echo "screenshot $1"
}

# Takes screenshots until `check <file>` passes, for up to ten seconds (a loaded machine
# can be slow to draw the new state); false if it never did.
shoot_until() {
  local file=$1 geometry=$2 check=$3
  for _ in $(seq 10); do
    shoot "$file" "$geometry"
    "$check" "$file" && return 0
  done
  return 1
}

has_pattern() {
  convert "$1" -crop 320x340+0+0 +repage "$WORK/camera-half.png"
  [ "$(count_colour "$WORK/camera-half.png" '#c00000')" -gt 5000 ]
}

has_failure_message() { [ "$(count_colour "$1" '#ff6b5e')" -gt 50 ]; }

click() { xdotool mousemove "$1" "$2" sleep 0.05 click 1; }

# Opens the mode selector at (x, y) and taps the list row at (80, row y).
choose_mode() {
  click "$1" "$2"
  sleep 1.2
  click 80 "$3"
}

# Rows of the mode list (48 px, whole rows above the mode button, first row at the top
# when it opens): the middle of row `index` in a 360x640 or 640x360 window. The landscape
# window shows five rows.
row() {
  local lang=$1 orientation=$2 index=$3 first step=48
  case "$orientation" in
    portrait) first=140 ;;
    landscape) first=76 ;;
  esac
  echo $((first + index * step))
}

setpriv --pdeathsig TERM "$BUILD/sim/sorvane-camsim" >"$WORK/sim.log" 2>&1 &
sim=$!
pids+=("$sim")
wait_for_line "$WORK/sim.log" 'dd.xml' 10 || fail "simulator did not start"

for lang in en ja; do
  locale=en_US.UTF-8
  [ "$lang" = ja ] && locale=ja_JP.UTF-8
  home="$WORK/home-$lang"
  pictures="$home/Documents/DCIM/Sorvane"
  mkdir -p "$home" "$WORK/bin-$lang"
  # English: a camera application is installed (a stand-in that notes it ran);
  # Japanese: none is, so the hand-over fails.
  if [ "$lang" = en ]; then
    printf '#!/bin/sh\necho started > "%s"\n' "$WORK/camera-app-$lang" >"$WORK/bin-$lang/cheese"
    chmod +x "$WORK/bin-$lang/cheese"
  fi
  log="$WORK/app-$lang.log"
  HOME=$home PATH="$WORK/bin-$lang" LANG=$locale LANGUAGE=$lang \
    "$SETPRIV" --pdeathsig TERM "$BUILD/src/sorvane" --test-camera >"$log" 2>&1 &
  app=$!
  pids+=("$app")
  if ! wait_for_line "$log" 'RootView.onLiveViewStatus "OK"' 30; then
    fail "$lang: the live view did not start"
    continue
  fi

  # Live view capture, portrait: the volume-up stand-in saves the frame as a JPEG.
  choose_mode 25 575 "$(row "$lang" portrait 1)"
  if wait_for_line "$log" 'RootView.state "LIVEVIEW_CAPTURE"' 5; then
    xdotool mousemove 180 300 key Page_Up
    if wait_for_line "$log" 'CapturedPicture.save ".*\.jpg"' 5; then
      shoot "$OUT/liveview-capture-$lang.png" 360x640
      jpg=$(ls "$pictures"/*.jpg | head -1)
      [ "$(identify -format '%m %wx%h' "$jpg")" = "JPEG 640x480" ] \
        || fail "liveview-capture-$lang: $jpg is not the camera's 640x480 JPEG"
    else
      fail "liveview-capture-$lang: nothing saved"
    fi
  else
    fail "$lang: live view capture mode not entered"
  fi

  # Side by side: the window turns to landscape, the test pattern on the left.
  choose_mode 25 575 "$(row "$lang" portrait 2)"
  if wait_for_line "$log" 'startSmartPhoneCamera QSize(448, 476)' 5; then
    shoot_until "$OUT/side-by-side-$lang.png" 640x360 has_pattern \
      || fail "side-by-side-$lang: no test pattern in the camera half"
    click 575 180
    if wait_for_line "$log" 'CapturedPicture.save ".*\.png"' 5; then
      png=$(ls "$pictures"/*.png | head -1)
      [ "$(identify -format '%m %wx%h' "$png")" = "PNG 640x340" ] \
        || fail "side-by-side-$lang: $png is not 640x340"
      cp "$png" "$OUT/side-by-side-saved-$lang.png"
    else
      fail "side-by-side-$lang: nothing saved"
    fi
  else
    fail "$lang: the side-by-side camera did not start"
  fi

  # Phone camera, from the landscape window: the list shows five rows, so it is scrolled
  # to its end first (rows 4 to 8 then show).
  click 25 328
  sleep 1.2
  xdotool mousemove 80 150 click --repeat 20 --delay 60 5
  sleep 1.5
  click 80 $((76 + (7 - 4) * 48))
  if [ "$lang" = en ]; then
    if wait_for_line "$log" 'DesktopIntentExtension.LaunchCamera .* true' 5; then
      shoot "$OUT/phone-camera-launching-$lang.png" 640x360
      wait_for_line "$WORK/camera-app-$lang" started 5 || fail "phone-camera-$lang: not started"
    else
      fail "phone-camera-$lang: the camera application was not launched"
    fi
  elif wait_for_line "$log" 'PhoneCameraMode.launchPhoneCamera: failed' 5; then
    shoot_until "$OUT/phone-camera-fail-$lang.png" 640x360 has_failure_message \
      || fail "phone-camera-fail-$lang: no failure message"
  else
    fail "phone-camera-$lang: no failure shown"
  fi
  grep -q 'WLiveViewCaptureMode.forceStop' "$log" || fail "$lang: side-by-side not stopped"
  # Side by side turned the portrait window on its side; leaving it turns the window back.
  turned_back=""
  for _ in $(seq 20); do
    eval "$(xdotool getwindowgeometry --shell "$(xdotool search --onlyvisible --pid "$app" | head -n 1)")"
    [ "$WIDTH" -lt "$HEIGHT" ] && { turned_back=1; break; }
    sleep 0.25
  done
  [ -n "$turned_back" ] || fail "$lang: the window stayed in landscape after side-by-side (${WIDTH}x${HEIGHT})"
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
done

finish_scenes "all capture scenes passed"
