#!/usr/bin/env bash
# Inside the package check's namespaces (network and mount): hides the given trees, then
#   liveview: runs the unpacked simulator and application (offscreen) until the
#             application's log says the live view is running and the simulator's log
#             shows it was started and streamed;
#   window:   opens the unpacked application's window on $DISPLAY and checks what a
#             desktop reads from it: the class its entry names and the icon.
#   run-installed.sh liveview|window <unpacked usr> <work dir> <tree to hide>...
set -euo pipefail
mode=$1 usr=$2 work=$3
shift 3
for tree in "$@"; do
  mount -t tmpfs -o ro,size=4k none "$tree"
  [ -z "$(ls -A "$tree")" ] || { echo "run-installed: $tree is still visible"; exit 1; }
done

# A home of its own, so no settings of this machine's user are read or written; nothing
# from the environment points Qt anywhere but the system's Qt.
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/home/.config \
  XDG_DATA_HOME=$work/home/.local/share XDG_CACHE_HOME=$work/home/.cache
unset QML2_IMPORT_PATH QML_IMPORT_PATH QT_PLUGIN_PATH LD_LIBRARY_PATH
export QT_LOGGING_RULES="sorvane.view.debug=true"
cd "$work"

pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true' EXIT
wait_for_line() {
  local file=$1 pattern=$2 seconds=$3
  for _ in $(seq $((seconds * 10))); do
    grep -q -- "$pattern" "$file" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}
show_logs() { for f in "$work"/*.log; do echo "== $f"; tail -n 20 "$f"; done; }

if [ "$mode" = window ]; then
  export QT_QPA_PLATFORM=xcb
  setpriv --pdeathsig TERM "$usr/bin/sorvane" >"$work/window.log" 2>&1 &
  app=$!
  pids+=("$app")
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | head -n 1) && [ -n "$window" ] \
      && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "the application opened no window"; show_logs; exit 1; }
  entry=$(ls "$usr"/share/applications/*.desktop)
  wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
  props=$(xprop -id "$window" WM_CLASS _NET_WM_ICON)
  grep -q "^WM_CLASS(STRING) = \"$wm_class\"," <<<"$props" \
    || { echo "the window's class is not the entry's $wm_class: $(head -n 1 <<<"$props")"; exit 1; }
  grep -q 'Icon (16 x 16)' <<<"$props" || { echo "the window carries no icon"; exit 1; }
  echo "window: class $wm_class, $(grep -c 'Icon (' <<<"$props") icon sizes"
  exit 0
fi

export QT_QPA_PLATFORM=offscreen

setpriv --pdeathsig TERM "$usr/bin/sorvane-camsim" --log >"$work/sim.log" 2>&1 &
pids+=("$!")
wait_for_line "$work/sim.log" 'dd.xml' 10 || { echo "the simulator did not start"; show_logs; exit 1; }
setpriv --pdeathsig TERM "$usr/bin/sorvane" >"$work/app.log" 2>&1 &
app=$!
pids+=("$app")
if ! wait_for_line "$work/app.log" 'RootView.onLiveViewStatus "OK"' 30; then
  echo "the application did not reach the live view"; show_logs; exit 1
fi
# A few seconds of live view: the application must still be running and streaming.
sleep 3
kill -0 "$app" 2>/dev/null || { echo "the application ended during the live view"; show_logs; exit 1; }
grep -q 'startLiveview' "$work/sim.log" || { echo "the simulator saw no startLiveview"; show_logs; exit 1; }
grep -q '^[0-9]* GET /liveview/' "$work/sim.log" \
  || { echo "the simulator saw no live view request"; show_logs; exit 1; }
echo "live view reached: $(grep -c . "$work/app.log") log lines"
