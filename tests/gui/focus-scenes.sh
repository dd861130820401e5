#!/usr/bin/env bash
# Runs inside the namespace (see run-gui-test.sh): touch focus in a real window, in both
# languages and orientations. A tap on the picture sends the point the simulator logs,
# and the focus frame's state is read from the accessibility bus; a tap on a letterbox
# bar or one that closes a list sends nothing; a second tap on the frame clears it.
set -euo pipefail
BUILD=$1
OUT=$2
mkdir -p "$OUT"
rm -f "$OUT"/*.png
export QT_QPA_PLATFORM=xcb
export QT_LOGGING_RULES="sorvane.view.debug=true;sorvane.mode.debug=true"
WORK="$OUT/../focus-logs"
rm -rf "$WORK"
mkdir -p "$WORK"
# shellcheck source=scene-lib.sh
source "$(dirname "$0")/scene-lib.sh"

start_accessibility_bus

# The focus frame as a screen reader finds it: "role<TAB>state<TAB>x<TAB>y<TAB>w<TAB>h".
frame() {
  /usr/bin/python3 "$(dirname "$0")/element-at.py" "Sorvane" "$frame_name"
}

# Waits up to `seconds` for the frame to show `state`; its place lands in $frame_box.
wait_for_frame() {
  local state=$1 seconds=$2 got
  for _ in $(seq $((seconds * 10))); do
    if got=$(frame 2>/dev/null) && [ "$(cut -f2 <<<"$got")" = "$state" ]; then
      frame_box=$got
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# The frame's middle is at x y (window coordinates; the window sits at the screen's origin).
frame_centred_at() {
  local x y w h
  IFS=$'\t' read -r _ _ x y w h <<<"$frame_box"
  [ $((x + w / 2 - $1)) -ge -2 ] && [ $((x + w / 2 - $1)) -le 2 ] \
    && [ $((y + h / 2 - $2)) -ge -2 ] && [ $((y + h / 2 - $2)) -le 2 ]
}

touch_requests() {
  grep -c '^setTouchAFPosition' "$sim_log" || true
}

# focus_at SCENE X Y WIRE STATE: a tap at X Y sends WIRE and the frame comes to STATE there.
focus_at() {
  local scene=$1 x=$2 y=$3 wire=$4 state=$5
  tap "$x" "$y"
  if ! wait_for_line "$sim_log" "^setTouchAFPosition \\[$wire\\]" 5; then
    fail "$scene: the tap at $x,$y did not send [$wire] ($(grep '^setTouchAFPosition' "$sim_log" | tail -1))"
    return 1
  fi
  if ! wait_for_frame "$state" 2; then
    fail "$scene: the focus frame did not say \"$state\" ($(frame 2>&1 || true))"
    return 1
  fi
  shoot "$OUT/$scene.png"
  frame_centred_at "$x" "$y" || fail "$scene: the frame is not at the tap ($frame_box)"
}

start_run() {
  local lang=$1 run=$2
  shift 2
  sim_log="$WORK/sim-$run-$lang.log"
  setpriv --pdeathsig TERM "$BUILD/sim/sorvane-camsim" "$@" >"$sim_log" 2>&1 &
  sim=$!
  pids+=("$sim")
  wait_for_line "$sim_log" 'dd.xml' 10 || fail "$run-$lang: the simulator did not start"
  log="$WORK/app-$run-$lang.log"
  local locale=en_US.UTF-8
  [ "$lang" = ja ] && locale=ja_JP.UTF-8
  home="$WORK/home-$run-$lang"
  mkdir -p "$home"
  # The test pattern stands in for the phone's camera, so side by side is offered.
  HOME=$home LANG=$locale LANGUAGE=$lang "$SETPRIV" --pdeathsig TERM "$BUILD/src/sorvane" \
    --test-camera >"$log" 2>&1 &
  app=$!
  pids+=("$app")
  wait_for_line "$log" 'RootView.onLiveViewStatus "OK"' 30 || { fail "$run-$lang: no live view"; return 1; }
  sleep 1.5
}

stop_run() {
  kill "$app" "$sim" 2>/dev/null || true
  wait "$app" "$sim" 2>/dev/null || true
}

# Side by side (the third row of the mode list): the live view is the right half of the
# landscape window, 320 x 340 and zoomed (453.3 wide from x -66.7). A tap on the phone's
# half sends nothing; the saved picture holds no frame.
side_by_side() {
  local lang=$1 sent png
  resize 360x640
  tap 25 575
  sleep 1.2
  tap 80 222
  if ! wait_for_line "$log" 'RootView.state "W_LIVEVIEW_CAPTURE"' 5; then
    fail "side-by-side-$lang: the mode was not entered"
    return 0
  fi
  sleep 1.5
  sent=$(touch_requests)
  tap 160 170
  sleep 1
  [ "$(touch_requests)" = "$sent" ] || fail "side-by-side-$lang: a tap on the phone's half was sent"
  # The picture is decoded at the size it is drawn (453 or 454 wide): less than a pixel.
  focus_at "side-by-side-640x360-$lang" 400 100 '32\.[34],29\.4' "$focused" || return 0
  tap 575 180
  if wait_for_line "$log" 'CapturedPicture.save ".*\.png"' 5; then
    png=$(ls "$home"/Documents/DCIM/Sorvane/*.png | head -1)
    cp "$png" "$OUT/side-by-side-saved-$lang.png"
    [ "$(count_colour "$OUT/side-by-side-640x360-$lang.png" '#43d17a')" -gt 100 ] \
      || fail "side-by-side-$lang: no focus frame on the screen"
    [ "$(count_colour "$png" '#43d17a')" = 0 ] \
      || fail "side-by-side-$lang: the focus frame is in the saved picture"
  else
    fail "side-by-side-$lang: nothing saved"
  fi
}

for lang in en ja; do
  frame_name="Focus point" focused="In focus" failed="Could not focus" rotate="Rotate live view"
  if [ "$lang" = ja ]; then
    frame_name=フォーカス位置 focused=ピントが合いました failed=ピントが合いませんでした
    rotate=ライブビューを回転
  fi

  # The camera finds focus.
  if start_run "$lang" focus; then
    # A 640x480 picture in a 360x640 window: bars above y 185 and below y 455.
    focus_at "focus-360x640-$lang" 180 320 "50,50" "$focused" || true
    sent=$(touch_requests)
    tap 180 60
    sleep 1
    [ "$(touch_requests)" = "$sent" ] || fail "focus-bar-$lang: a tap on the letterbox bar was sent"
    # The EV list open: the tap on the picture that closes it focuses nothing.
    tap 97 484
    if wait_for_line "$log" 'PickerButton.popupOpen "EV" true' 5; then
      sleep 0.5
      tap 180 320
      wait_for_line "$log" 'PickerButton.popupOpen "EV" false' 5 \
        || fail "focus-popup-$lang: the tap on the picture did not close the list"
      sleep 1
      [ "$(touch_requests)" = "$sent" ] || fail "focus-popup-$lang: the tap that closed the list focused"
    else
      fail "focus-popup-$lang: the EV list did not open"
    fi
    # A second tap on the frame clears the point.
    focus_at "focus-again-360x640-$lang" 200 300 "55.6,42.6" "$focused" || true
    tap 200 300
    wait_for_line "$sim_log" '^cancelTouchAFPosition' 5 \
      || fail "focus-cancel-$lang: a tap on the frame did not clear the point"
    sleep 0.5
    ! frame >/dev/null 2>&1 || fail "focus-cancel-$lang: the frame stayed after clearing"
    # Turned a quarter clockwise: the picture's top faces the right edge.
    at=$(/usr/bin/python3 "$(dirname "$0")/control-at.py" "Sorvane" "$rotate") || at=""
    if [ -n "$at" ]; then
      sent=$(touch_requests)
      xdotool mousemove "${at%%$'\t'*}" "${at#*$'\t'}" sleep 0.05 click 1
      sleep 1
      [ "$(touch_requests)" = "$sent" ] || fail "focus-rotate-$lang: the tap on the rotate button focused"
      focus_at "focus-rotated-360x640-$lang" 300 200 "25,16.7" "$focused" || true
      for _ in 1 2 3; do xdotool mousemove "${at%%$'\t'*}" "${at#*$'\t'}" sleep 0.05 click 1; sleep 0.3; done
    else
      fail "focus-rotate-$lang: no rotate button"
    fi
    # Landscape: bars left of x 80 and right of x 560; the frame keeps 8 inside the picture.
    resize 640x360
    focus_at "focus-640x360-$lang" 200 100 "25,27.8" "$focused" || true
    side_by_side "$lang" || true
  fi
  stop_run

  # The camera does not find focus, and takes a moment to say so.
  if start_run "$lang" fail --touch-focus-fails --touch-focus-ms 250; then
    tap 180 320
    shoot "$OUT/focusing-360x640-$lang.png" 0.12
    wait_for_frame "$failed" 2 || fail "failed-360x640-$lang: the frame did not say \"$failed\""
    shoot "$OUT/failed-360x640-$lang.png" 0.15
    resize 640x360
    focus_at "failed-640x360-$lang" 320 180 "50,50" "$failed" || true
  fi
  stop_run
done

finish_scenes "all focus scenes passed"
