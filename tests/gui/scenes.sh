#!/usr/bin/env bash
# Runs inside the namespace (see run-gui-test.sh): each scene starts the application,
# waits for the line of its debug log that says the screen is up, takes a screenshot and
# checks it.
set -euo pipefail
BUILD=$1
OUT=$2
mkdir -p "$OUT"
rm -f "$OUT"/*.png
export QT_QPA_PLATFORM=xcb
export QT_LOGGING_RULES="sorvane.view.debug=true"
# The programs' own output stays beside the screenshots, so a sanitizer report or a
# warning from a run can be read afterwards.
WORK="$OUT/../gui-logs"
rm -rf "$WORK"
mkdir -p "$WORK"
# shellcheck source=scene-lib.sh
source "$(dirname "$0")/scene-lib.sh"

start_accessibility_bus

# Mean brightness (0..1) of the window's middle, where the live view picture sits.
middle_brightness() {
  convert "$1" -gravity center -crop 300x200+0+0 +repage -colorspace Gray \
    -format '%[fx:mean]' info:
}

# Let the frame settle (the splash fades out within a second of start).
SHOT_DELAY=1.2

# start_app LANG LOG [ARGUMENTS...]: the application's own arguments follow the log.
start_app() {
  local lang=$1 log=$2
  shift 2
  local locale=en_US.UTF-8
  [ "$lang" = ja ] && locale=ja_JP.UTF-8
  LANG=$locale LANGUAGE=$lang "$SETPRIV" --pdeathsig TERM "$BUILD/src/sorvane" "$@" >"$log" 2>&1 &
  app=$!
  pids+=("$app")
}

stop() {
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# Clicks at window coordinates.

# What a screen reader finds in the window now: every control named, and the names
# given (one per line in `expected`) among them.
accessible_names() {
  local scene=$1 expected=$2
  local file="$WORK/accessible-$scene.txt"
  if ! /usr/bin/python3 "$(dirname "$0")/accessible-names.py" "Sorvane" >"$file" 2>"$file.err"; then
    fail "$scene: controls without an accessible name: $(tr '\n' ' ' <"$file.err")"
  fi
  while IFS= read -r name; do
    [ -z "$name" ] && continue
    grep -q -F -x -- "$name" <(cut -f2 "$file") || fail "$scene: no control named \"$name\""
  done <<<"$expected"
}

# Scenes with the camera ready: an open list, a tap beside it, the banner of a camera
# that stops answering, and landscape.
camera_scenes() {
  local lang=$1 log=$2 sim=$3
  if [ "$lang" = en ]; then
    accessible_names "liveview-$lang" "Shoot
Zoom in
Zoom out
Rotate live view
Framing grid
Mode
Exp.
EV
ISO
WB"
  else
    accessible_names "liveview-$lang" "撮影
ズームイン
ズームアウト
モード"
  fi
  # The mode list, named row by row; Escape closes it.
  tap 32 576
  sleep 0.8
  if [ "$lang" = en ]; then
    accessible_names "modelist-$lang" "Shooting modes
Normal
Reconnect Camera"
  else
    accessible_names "modelist-$lang" "撮影モード
ノーマル"
  fi
  shoot "$OUT/modelist-open-$lang.png" 0.2
  xdotool key --window "$(window_of "$app")" Escape
  sleep 0.5
  # The EV picker, second in the row above the shutter row (360x640 window).
  tap 97 484
  if wait_for_line "$log" 'PickerButton.popupOpen "EV" true' 10; then
    shoot "$OUT/list-open-$lang.png" 0.8
    accessible_names "list-open-$lang" "0.0"
    # A tap on the shutter beside the open list closes the list and takes no picture.
    tap 180 580
    wait_for_line "$log" 'PickerButton.popupOpen "EV" false' 5 \
      || fail "list-open-$lang: a tap outside did not close the list"
    sleep 0.5
    ! grep -q 'MobileShootButton.click' "$log" \
      || fail "list-open-$lang: the tap that closed the list also pressed the shutter"
  else
    fail "list-open-$lang: the EV list did not open"
  fi

  # The camera freezes: the banner comes; it thaws: the banner goes by itself.
  kill -STOP "$sim"
  if wait_for_line "$log" 'RootView.cameraNotAnswering true' 15; then
    shoot "$OUT/banner-$lang.png" 0.8
    [ "$(count_colour "$OUT/banner-$lang.png" '#ffb020')" -gt 100 ] \
      || fail "banner-$lang: no banner on screen"
  else
    fail "banner-$lang: a silent camera was not told"
  fi
  kill -CONT "$sim"
  wait_for_line "$log" 'RootView.cameraNotAnswering false' 20 \
    || fail "banner-$lang: the banner stayed after the camera came back"

  # The picture just taken: its thumbnail, the full-screen view, Save, a tap to close.
  tap 180 580
  if wait_for_line "$log" 'PostviewView.onPictureFetched' 10; then
    shoot "$OUT/postview-thumbnail-$lang.png" 0.5
    if [ "$lang" = en ]; then
      accessible_names "postview-thumbnail-$lang" "Picture just taken"
    else
      accessible_names "postview-thumbnail-$lang" "撮影した写真"
    fi
    tap 328 584
    wait_for_line "$log" 'PostviewView.openFullScreen' 5 \
      || fail "postview-$lang: a tap on the thumbnail did not open the picture"
    shoot "$OUT/postview-full-$lang.png" 0.5
    local save=Save close=Close
    [ "$lang" = ja ] && save=保存 close=閉じる
    accessible_names "postview-full-$lang" "$save"
    # Only the full view's own buttons (Save, Close; Older and Newer where the run has more
    # pictures): the controls under the picture are out of a screen reader's reach.
    [ "$(grep '^push button' "$WORK/accessible-postview-full-$lang.txt" \
         | grep -v -x -F -e "push button	$save" -e "push button	$close" | wc -l)" = 0 ] \
      || fail "postview-full-$lang: controls under the picture are still reachable"
    tap 180 592
    wait_for_line "$log" 'PostviewView.save "/' 5 || fail "postview-$lang: Save wrote nothing"
    shoot "$OUT/postview-saved-$lang.png" 0.5
    tap 180 300
    sleep 0.5
  else
    fail "postview-$lang: no picture came after the shutter"
  fi

  # Landscape, then a large window.
  for size in 640x360 1280x800 320x480; do
    xdotool windowsize "$(window_of "$app")" "${size%x*}" "${size#*x}"
    sleep 0.5
    shoot "$OUT/liveview-$size-$lang.png" 0.8
    local got
    got=$(identify -format '%wx%h' "$OUT/liveview-$size-$lang.png")
    [ "$got" = "$size" ] || fail "liveview-$size-$lang: window is $got"
  done
  xdotool windowsize "$(window_of "$app")" 360 640
  mode_scenes "$lang" "$log"
  panel_scenes "$lang"
}

# Every mode of the mode list but the reconnect row, chosen by a tap on its row (found by
# name on the accessibility bus) in a 360x640 window: a screenshot of its screen in
# portrait and in landscape, and every control of it named.
mode_scenes() {
  local lang=$1 log=$2 list=Shooting\ modes reconnect="Reconnect Camera" mode_button=Mode
  if [ "$lang" = ja ]; then list=撮影モード reconnect=カメラに再接続 mode_button=モード; fi
  local rows="$WORK/mode-rows-$lang.txt" count i x y label shot
  xdotool windowsize "$(window_of "$app")" 360 640
  sleep 0.5
  tap 32 576
  sleep 0.8
  /usr/bin/python3 "$(dirname "$0")/list-rows.py" "Sorvane" "$list" >"$rows" \
    || { fail "modes-$lang: no rows in the mode list"; return; }
  xdotool key --window "$(window_of "$app")" Escape
  count=$(wc -l <"$rows")
  [ "$count" -ge 9 ] || fail "modes-$lang: only $count rows in the mode list"
  for i in $(seq 1 "$count"); do
    IFS=$'\t' read -r x y label < <(sed -n "${i}p" "$rows")
    [ "$label" = "$reconnect" ] && continue
    xdotool windowsize "$(window_of "$app")" 360 640
    sleep 0.5
    tap 32 576
    sleep 0.8
    xdotool mousemove "$x" "$y" sleep 0.05 click 1
    sleep 1.5
    for size in 360x640 640x360; do
      xdotool windowsize "$(window_of "$app")" "${size%x*}" "${size#*x}"
      shot="mode-$i-$size-$lang"
      shoot "$OUT/$shot.png" 1.2
      echo "$shot: $label"
      accessible_names "$shot" "$mode_button"
    done
  done
  xdotool windowsize "$(window_of "$app")" 360 640
}

# Taps the button named `name` (a trailing "*": whose name begins so), found on the
# accessibility bus; false when there is none.
press() {
  local at
  at=$(/usr/bin/python3 "$(dirname "$0")/control-at.py" "Sorvane" "$1") || return 1
  xdotool mousemove "${at%%$'\t'*}" "${at#*$'\t'}" sleep 0.05 click 1
}

# The mode of the row named `label` of the mode list (rows found by mode_scenes).
choose_row() {
  local lang=$1 label=$2 x y name
  xdotool windowsize "$(window_of "$app")" 360 640
  sleep 0.5
  tap 32 576
  sleep 0.8
  while IFS=$'\t' read -r x y name; do
    [ "$name" = "$label" ] && { xdotool mousemove "$x" "$y" sleep 0.05 click 1; sleep 1.2; return 0; }
  done <"$WORK/mode-rows-$lang.txt"
  return 1
}

# The mode list is not open (its rows are not on the accessibility bus).
mode_list_closed() {
  ! /usr/bin/python3 "$(dirname "$0")/list-rows.py" "Sorvane" "$1" >/dev/null 2>&1
}

# The panels of the interval and motion detector modes: open, screenshot, every control
# named; a tap on the root view's grid and mode buttons beside them presses neither.
panel_scenes() {
  local lang=$1
  local interval="Interval Timer" caption=Interval motion="Motion Detector" list="Shooting modes"
  local sensitivity=Sensitivity threshold=Threshold
  if [ "$lang" = ja ]; then
    interval=インターバル撮影 caption=撮影間隔 motion=動体検知撮影 list=撮影モード
    sensitivity=感度 threshold=しきい値
  fi
  if choose_row "$lang" "$interval" && press "$caption *"; then
    sleep 0.8
    shoot "$OUT/interval-picker-$lang.png" 0.2
    accessible_names "interval-picker-$lang" "OK"
    tap 36 104
    tap 32 576
    sleep 0.8
    mode_list_closed "$list" || fail "interval-picker-$lang: a tap beside the picker opened the mode list"
    press "OK" || fail "interval-picker-$lang: a tap beside the picker closed it"
    sleep 0.5
    ! press "OK" || fail "interval-picker-$lang: OK did not close the picker"
  else
    fail "interval-picker-$lang: no interval picker"
  fi
  if choose_row "$lang" "$motion" && press "$sensitivity"; then
    sleep 0.8
    shoot "$OUT/motion-sensitivity-$lang.png" 0.2
    accessible_names "motion-sensitivity-$lang" "$sensitivity"
    # A tap on the mode button closes the panel, and the mode list stays shut.
    tap 32 576
    sleep 0.8
    mode_list_closed "$list" || fail "motion-sensitivity-$lang: the closing tap opened the mode list"
    for size in 360x640 640x360; do
      xdotool windowsize "$(window_of "$app")" "${size%x*}" "${size#*x}"
      sleep 0.8
      if press "$threshold"; then
        shoot "$OUT/motion-threshold-$size-$lang.png" 1
        accessible_names "motion-threshold-$size-$lang" "$threshold OK"
        press "$threshold OK" || fail "motion-threshold-$size-$lang: no OK"
        sleep 0.5
      else
        fail "motion-threshold-$size-$lang: no threshold button"
      fi
    done
  else
    fail "motion-sensitivity-$lang: no sensitivity panel"
  fi
  bracketing_message "$lang"
  xdotool windowsize "$(window_of "$app")" 360 640
}

# The camera leaves Program Auto (through the normal mode's exposure list): the
# bracketing mode shows its message; its button puts the camera back, and it goes.
bracketing_message() {
  local lang=$1 normal=Normal exp=Exp. programAuto="Program Auto" bracketing=Bracketing
  local auto="Switch to Program Auto" at gone=""
  if [ "$lang" = ja ]; then
    normal=ノーマル exp=露出 programAuto=プログラムオート bracketing=ブラケット撮影 auto=プログラムオートにする
  fi
  if ! choose_row "$lang" "$normal" || ! press "$exp"; then
    fail "bracketing-message-$lang: no exposure list"
    return
  fi
  sleep 0.8
  /usr/bin/python3 "$(dirname "$0")/list-rows.py" "Sorvane" "$exp" >"$WORK/exp-rows-$lang.txt"
  # Any exposure mode in view but Program Auto.
  at=$(awk -F'\t' -v l="$programAuto" '$3 != l { print $1 " " $2; exit }' "$WORK/exp-rows-$lang.txt")
  if [ -z "$at" ]; then
    fail "bracketing-message-$lang: no other exposure mode in view"
    xdotool key --window "$(window_of "$app")" Escape
    return
  fi
  xdotool mousemove ${at% *} ${at#* } sleep 0.05 click 1
  sleep 2
  choose_row "$lang" "$bracketing" || { fail "bracketing-message-$lang: no bracketing row"; return; }
  for size in 360x640 640x360; do
    xdotool windowsize "$(window_of "$app")" "${size%x*}" "${size#*x}"
    shoot "$OUT/bracketing-message-$size-$lang.png" 1.2
    accessible_names "bracketing-message-$size-$lang" "$auto"
  done
  press "$auto" || fail "bracketing-message-$lang: no \"$auto\" button"
  for _ in $(seq 10); do
    sleep 0.5
    /usr/bin/python3 "$(dirname "$0")/control-at.py" "Sorvane" "$auto" >/dev/null \
      || { gone=1; break; }
  done
  [ -n "$gone" ] || fail "bracketing-message-$lang: the message stayed in Program Auto"
}

for lang in en ja; do
  # No camera: connecting, then not found.
  log="$WORK/app-$lang-nocamera.log"
  start_app "$lang" "$log"
  if wait_for_line "$log" 'DeviceConnectView.startConnect' 20; then
    shoot "$OUT/connecting-$lang.png"
    [ "$(count_colour "$OUT/connecting-$lang.png" '#33b5e5')" -gt 60 ] \
      || fail "connecting-$lang: no progress bar in the accent colour"
  else
    fail "connecting-$lang: the connection did not start"
  fi
  if wait_for_line "$log" 'viewState "notFound"' 30; then
    shoot "$OUT/notfound-$lang.png"
    [ "$(count_colour "$OUT/notfound-$lang.png" '#292929')" -lt 300 ] \
      || fail "notfound-$lang: the progress bar is still shown"
    [ "$(count_colour "$OUT/notfound-$lang.png" '#33b5e5')" -gt 2000 ] \
      || fail "notfound-$lang: no connect button"
  else
    fail "notfound-$lang: discovery did not end in not found"
  fi
  stop "$app"

  # The simulated camera: the live view once it is ready.
  setpriv --pdeathsig TERM "$BUILD/sim/sorvane-camsim" >"$WORK/sim-$lang.log" 2>&1 &
  sim=$!
  pids+=("$sim")
  wait_for_line "$WORK/sim-$lang.log" 'dd.xml' 10 || fail "simulator did not start"
  log="$WORK/app-$lang-camera.log"
  # The test pattern stands in for the phone's camera, so the capture modes are listed;
  # no camera application is found, so the hand-over shows its failure.
  mkdir -p "$WORK/no-programs"
  PATH="$WORK/no-programs" start_app "$lang" "$log" --test-camera
  if wait_for_line "$log" 'RootView.onLiveViewStatus "OK"' 30; then
    shoot "$OUT/liveview-$lang.png"
    awk -v b="$(middle_brightness "$OUT/liveview-$lang.png")" 'BEGIN { exit !(b > 0.08) }' \
      || fail "liveview-$lang: no picture in the middle of the window"
    camera_scenes "$lang" "$log" "$sim"
  else
    fail "liveview-$lang: the live view did not start"
  fi
  stop "$app"
  stop "$sim"
done

# The two languages say different things on the same screen.
for scene in connecting notfound; do
  if [ -f "$OUT/$scene-en.png" ] && [ -f "$OUT/$scene-ja.png" ]; then
    differing=$(compare -metric AE "$OUT/$scene-en.png" "$OUT/$scene-ja.png" null: 2>&1 || true)
    [ "${differing%%.*}" -gt 200 ] 2>/dev/null || fail "$scene: English and Japanese look alike"
  fi
done

finish_scenes "all scenes passed"
