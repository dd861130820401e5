#!/usr/bin/env bash
# Runs inside the namespace (see run-gui-test.sh): what the camera and a series are doing,
# in a real window, in both languages and orientations. The value strip reads the
# simulator's values, an interval series shows its count-down, its postviews become a
# time-lapse that the player shows and Save writes as a movie, and the full view of the
# pictures goes back through the run; a bracketing series shows its step ("2 / 3"), says
# how many pictures it took and adds them to the run; all read from the accessibility bus.
set -euo pipefail
BUILD=$1
OUT=$2
mkdir -p "$OUT"
rm -f "$OUT"/*.png
export QT_QPA_PLATFORM=xcb
export QT_LOGGING_RULES="sorvane.view.debug=true;sorvane.mode.debug=true;sorvane.timelapse.debug=true"
WORK="$OUT/../series-logs"
rm -rf "$WORK"
mkdir -p "$WORK"
# shellcheck source=scene-lib.sh
source "$(dirname "$0")/scene-lib.sh"

start_accessibility_bus

# The first showing element whose name begins with $1: "role<TAB>name<TAB>x<TAB>y".
named() { /usr/bin/python3 "$(dirname "$0")/named.py" "Sorvane" "$1" ${2:+"$2"} 2>/dev/null | head -n 1; }
# Empty when nothing of that name shows: the check that follows says what is missing.
name_of() { named "$1" | cut -f2 || true; }
press() {
  local at
  at=$(named "$1" "${2:-push button}") || return 1
  [ -n "$at" ] || return 1
  xdotool mousemove "$(cut -f3 <<<"$at")" "$(cut -f4 <<<"$at")" sleep 0.05 click 1
}
wait_named() {
  for _ in $(seq $(($2 * 10))); do [ -n "$(named "$1" ${3:+"$3"})" ] && return 0; sleep 0.1; done
  return 1
}

for lang in en ja; do
  t_modes="Shooting modes" t_interval="Interval Timer" t_caption=Interval t_next="Next picture in"
  t_start=Start t_stop=Stop t_preview=Preview t_position="Picture " t_play=Play t_save="Save movie"
  t_thumb="Picture just taken" t_older="Older picture" t_close=Close locale=en_US.UTF-8
  t_mode=Mode t_bracketing=Bracketing t_step="Picture " t_done="Series finished: 3"
  if [ "$lang" = ja ]; then
    t_modes=撮影モード t_interval=インターバル撮影 t_caption=撮影間隔 t_next=次の撮影まで t_start=開始 t_stop=停止
    t_preview=プレビュー t_position="コマ " t_play=再生 t_save=動画を保存 t_thumb=撮影した写真
    t_older=前の写真 t_close=閉じる locale=ja_JP.UTF-8
    t_mode=モード t_bracketing=ブラケット撮影 t_step="撮影 " t_done="シリーズ終了（3枚）"
  fi
  sim_log="$WORK/sim-$lang.log"
  # Pictures take a while, as on a real camera, so a series can be seen running.
  setpriv --pdeathsig TERM "$BUILD/sim/sorvane-camsim" --log --pictures-left 42 --battery 64 --picture-ms 1200 \
    >"$sim_log" 2>&1 &
  sim=$!
  pids+=("$sim")
  wait_for_line "$sim_log" 'dd.xml' 10 || fail "$lang: the simulator did not start"
  log="$WORK/app-$lang.log"
  home="$WORK/home-$lang"
  mkdir -p "$home"
  HOME=$home LANG=$locale LANGUAGE=$lang "$SETPRIV" --pdeathsig TERM "$BUILD/src/sorvane" \
    >"$log" 2>&1 &
  app=$!
  pids+=("$app")
  if ! wait_for_line "$log" 'RootView.onLiveViewStatus "OK"' 30; then
    fail "$lang: no live view"
    kill "$app" "$sim" 2>/dev/null || true
    continue
  fi
  sleep 1.5
  resize 360x640

  # The value strip: the simulator's shutter speed, aperture, focus, card and battery.
  strip=$(name_of "1/125")
  for value in F4.0 AF-S 42 64%; do
    [[ "$strip" == *"$value"* ]] || fail "strip-$lang: \"$value\" missing from \"$strip\""
  done
  shoot "$OUT/strip-360x640-$lang.png"
  resize 640x360
  shoot "$OUT/strip-640x360-$lang.png"
  resize 360x640

  # The interval mode, a few seconds' interval (a notch down the picker from its minimum).
  tap 32 576
  sleep 0.8
  at=$(named "$t_interval" "list item") && [ -n "$at" ] \
    && xdotool mousemove "$(cut -f3 <<<"$at")" "$(cut -f4 <<<"$at")" sleep 0.05 click 1 \
    || fail "interval-$lang: no mode row"
  sleep 1.2
  press "$t_caption " || fail "interval-$lang: no interval button"
  sleep 0.8
  xdotool mousemove 180 320 sleep 0.05 click 5
  sleep 0.8
  press "OK" || fail "interval-$lang: no OK in the picker"
  sleep 0.8
  press "$t_start" || fail "interval-$lang: no start button"
  if wait_named "$t_next " 5; then
    shoot "$OUT/interval-running-360x640-$lang.png" 0.5
    echo "countdown-$lang: $(name_of "$t_next ")"
  else
    fail "interval-$lang: no count-down while the series runs"
  fi
  resize 640x360
  shoot "$OUT/interval-running-640x360-$lang.png" 1
  resize 360x640
  sleep 9
  press "$t_stop" || fail "interval-$lang: no stop button"
  # The last postview may still be on its way when the series stops.
  sleep 3
  shoot "$OUT/interval-stopped-360x640-$lang.png"
  [ -n "$(named "$t_preview")" ] || fail "interval-$lang: no Preview after the series"
  echo "preview-$lang: $(name_of "$t_preview")"

  # The player: the series' pictures in order, then Save writes a movie.
  press "$t_preview"
  wait_named "$t_position" 5 "label" || fail "player-$lang: the player did not open"
  first=$(named "$t_position" "label" | cut -f2)
  shoot "$OUT/player-360x640-$lang.png" 0.5
  press "$t_play" || fail "player-$lang: no Play"
  sleep 1.5
  last=$(named "$t_position" "label" | cut -f2)
  [ "$first" != "$last" ] || fail "player-$lang: the position stayed at \"$first\""
  echo "player-$lang: $first -> $last"
  resize 640x360
  shoot "$OUT/player-640x360-$lang.png" 0.5
  press "$t_save" || fail "player-$lang: no Save"
  shoot "$OUT/player-saving-640x360-$lang.png" 0.1
  if wait_for_line "$log" 'TimeLapse.onEncoded "' 60; then
    movie=$(ls "$home"/Documents/DCIM/Sorvane/*.mp4 2>/dev/null | head -1)
    [ -n "$movie" ] || fail "player-$lang: no movie in the picture folder"
    shoot "$OUT/player-saved-640x360-$lang.png" 0.3
  else
    fail "player-$lang: the movie was not saved"
  fi
  press "$t_close" || fail "player-$lang: no close"
  resize 360x640

  # The run's pictures: the thumbnail opens the newest, Older goes back.
  if press "$t_thumb"; then
    sleep 0.8
    shoot "$OUT/postview-full-360x640-$lang.png"
    info=$(name_of "pict")
    [[ "$info" == *"F4.0"* && "$info" == *"/ "* ]] || fail "postview-$lang: no exposure or place in \"$info\""
    echo "postview-$lang: $info"
    press "$t_older" || fail "postview-$lang: no Older"
    sleep 0.5
    shoot "$OUT/postview-older-360x640-$lang.png"
    press "$t_close" || fail "postview-$lang: no close"
  else
    fail "postview-$lang: no thumbnail"
  fi
  # "<file>, 1 / N, <exposure>": the run's length.
  run_length() { sed -n 's|.*, [0-9]* / \([0-9]*\),.*|\1|p' <<<"$1"; }
  run_before=$(run_length "$info")

  # A bracketing series of three (EV ±1): its step while it runs, the message at its end,
  # and its pictures in the run.
  press "$t_mode" || fail "bracketing-$lang: no mode button"
  wait_named "$t_bracketing" 3 "list item" || fail "bracketing-$lang: the mode list did not open"
  press "$t_bracketing" "list item" || fail "bracketing-$lang: no mode row"
  sleep 1.2
  press "BKT" || fail "bracketing-$lang: no BKT button"
  sleep 0.8
  press "EV" "list item" || fail "bracketing-$lang: no EV row in the BKT list"
  sleep 0.8
  press "$t_start" || fail "bracketing-$lang: no start button"
  if wait_named "$t_step" 5 "label"; then
    step=$(name_of "$t_step")
    [[ "$step" =~ [1-3]\ /\ 3$ ]] || fail "bracketing-$lang: step \"$step\" is not n / 3"
    echo "bracketing-$lang: $step"
    shoot "$OUT/bracketing-running-360x640-$lang.png"
    resize 640x360
    shoot "$OUT/bracketing-running-640x360-$lang.png" 0.3
    resize 360x640
  else
    fail "bracketing-$lang: no step while the series runs"
  fi
  wait_named "$t_done" 30 || fail "bracketing-$lang: no end-of-series message"
  shoot "$OUT/bracketing-finished-360x640-$lang.png"
  [ -z "$(named "$t_step" "label")" ] || fail "bracketing-$lang: the step stayed after the series"
  # The series ends at -0.3 and puts the camera back to where it started.
  wait_named "EV=0.0" 10 "label" || fail "bracketing-$lang: the EV did not go back to 0.0"
  # The postviews come a moment after the last picture.
  sleep 2
  if press "$t_thumb"; then
    sleep 0.8
    info=$(name_of "pict")
    run_after=$(run_length "$info")
    echo "run-$lang: $run_before -> $run_after pictures"
    [ -n "$run_before" ] && [ "$run_after" = $((run_before + 3)) ] \
      || fail "bracketing-$lang: the run went from $run_before to $run_after, not 3 more"
    shoot "$OUT/postview-after-bracketing-360x640-$lang.png"
    resize 640x360
    shoot "$OUT/postview-after-bracketing-640x360-$lang.png" 0.3
    resize 360x640
    press "$t_close" || fail "bracketing-$lang: no close"
  else
    fail "bracketing-$lang: no thumbnail"
  fi
  kill "$app" "$sim" 2>/dev/null || true
  wait "$app" "$sim" 2>/dev/null || true
done
finish_scenes "series scenes done"
