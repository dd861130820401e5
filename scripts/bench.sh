#!/usr/bin/env bash
# Builds the benchmarks and measuring tools (Release) and runs every one of them, each
# beside its floor in the same run, then prints one table: figure, floor, ratio,
# target, met. Networked tools run inside scripts/netns.sh.
#   BUILD_DIR=build-bench BENCH_RUNS=5 LIVEVIEW_SECONDS=20 AID_WINDOWS=20 scripts/bench.sh [--quick]
# --quick: one run of each, short live view runs (a smoke check, not a measurement).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD_DIR:-build-bench}
RUNS=${BENCH_RUNS:-5}
LV_SECONDS=${LIVEVIEW_SECONDS:-20}
INTERVAL_SHOTS=${INTERVAL_SHOTS:-8}
HOSTILE_SECONDS=${HOSTILE_SECONDS:-5}
MODE_SECONDS=${MODE_SECONDS:-5}
AID_WINDOWS=${AID_WINDOWS:-20} # windows with aids on per run, half of them each set
if [ "${1:-}" = "--quick" ]; then
  RUNS=1 LV_SECONDS=5 INTERVAL_SHOTS=3 HOSTILE_SECONDS=2 MODE_SECONDS=2 AID_WINDOWS=4
fi
bash scripts/deps.sh
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release ${CMAKE_ARGS:-} >/dev/null
TARGETS=(bench_liveview_parse bench_liveview_decode bench_motion_level
         bench_smartwatch_picture liveview-measure interval-measure hostile-peer-measure
         mode-lateness-measure postview-decode-measure timelapse-measure)
cmake --build "$BUILD" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-4}" --target "${TARGETS[@]}"
export QT_QPA_PLATFORM=offscreen

OUT=$(mktemp -d "${TMPDIR:-/tmp}/sorvane-bench.XXXXXX")
B="$BUILD/bench"
gbench() { # name binary
  echo "bench.sh: $1" >&2
  "$B/$1" --benchmark_format=json --benchmark_repetitions="$RUNS" \
    --benchmark_report_aggregates_only=true --benchmark_enable_random_interleaving=true \
    >"$OUT/$1.json"
}
gbench bench_liveview_parse
gbench bench_liveview_decode
gbench bench_motion_level
gbench bench_smartwatch_picture
for i in $(seq 1 "$RUNS"); do
  echo "bench.sh: liveview-measure run $i" >&2
  scripts/netns.sh -- "$B/liveview-measure" --seconds "$LV_SECONDS" >"$OUT/liveview.$i.txt"
  # The exposure aids' cost: switched off and on in turns within one process (see
  # liveview-measure --paired-aids), the histogram alone and all three, two-second windows.
  echo "bench.sh: liveview-measure run $i, aids paired" >&2
  scripts/netns.sh -- "$B/liveview-measure" --paired-aids --window-seconds 2 \
    --windows "$AID_WINDOWS" >"$OUT/liveview-aids.$i.txt"
  # Its floor right after, in the same conditions: ten decodes a second and nothing else.
  "$B/liveview-measure" --decode-floor --seconds "$(( LV_SECONDS < 10 ? LV_SECONDS : 10 ))" \
    >"$OUT/decode-floor.$i.txt"
  # And with a window that draws a frame at each of those ticks and nothing more.
  "$B/liveview-measure" --decode-floor --with-window \
    --seconds "$(( LV_SECONDS < 10 ? LV_SECONDS : 10 ))" >"$OUT/window-floor.$i.txt"
done
echo "bench.sh: interval-measure" >&2
scripts/netns.sh -- "$B/interval-measure" --interval-seconds 5 --shots "$INTERVAL_SHOTS" \
  >"$OUT/interval.txt" || true
for mode in instant-poll one-packet-stream header-flood init-header-flood \
            utf16-description ibm037-description pinned-slot; do
  echo "bench.sh: hostile-peer-measure $mode" >&2
  scripts/netns.sh -- "$B/hostile-peer-measure" --mode "$mode" --seconds "$HOSTILE_SECONDS" \
    >"$OUT/hostile.$mode.txt" || true
done
echo "bench.sh: timelapse-measure" >&2
"$B/timelapse-measure" --pictures "$([ "$RUNS" -gt 1 ] && echo 300 || echo 60)" \
  --preview-pictures 500 >"$OUT/timelapse.txt" || true
for picture in hostile large; do
  echo "bench.sh: postview-decode-measure $picture" >&2
  scripts/netns.sh -- "$B/postview-decode-measure" --picture "$picture" \
    >"$OUT/postview.$picture.txt" 2>/dev/null || true
done
echo "bench.sh: mode-lateness-measure" >&2
scripts/netns.sh -- "$B/mode-lateness-measure" --seconds "$MODE_SECONDS" \
  >"$OUT/mode-lateness.txt" 2>"$OUT/mode-lateness.err" || true

python3 - "$OUT" <<'PY'
import glob, json, os, re, statistics, sys
out = sys.argv[1]
rows = []

def gb(file):
    """Median real time (ns) of each benchmark, keyed by run name."""
    with open(os.path.join(out, file)) as f:
        data = json.load(f)
    times = {}
    for b in data["benchmarks"]:
        if b.get("aggregate_name", "median") != "median":
            continue
        scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
        times[b.get("run_name", b["name"])] = b["real_time"] * scale
    return times

def row(name, figure, floor, target_ratio=None, unit="", target_text=None, met=None):
    ratio = figure / floor if floor else None
    if met is None:
        met = ratio is not None and target_ratio is not None and ratio <= target_ratio
    rows.append((name, figure, floor, ratio, target_text or f"<= {target_ratio}x", met, unit))

def find(times, prefix):
    for k, v in times.items():
        if k == prefix or k.startswith(prefix + "/"):
            return v
    return None

parse = gb("bench_liveview_parse.json")
row("live view parser, per stream of 60 packets", find(parse, "BM_LiveViewParse") / 1e3,
    find(parse, "BM_PlainCopy") / 1e3, 2, "us")

decode = gb("bench_liveview_decode.json")
floor_full = find(decode, "BM_JpegFloor/scale_num:8")
floor_drawn = find(decode, "BM_JpegFloor/scale_num:4")
row("live view decode, full size 640x480", find(decode, "BM_LiveViewDecode") / 1e3,
    floor_full / 1e3, 1.1, "us")
drawn = find(decode, "BM_LiveViewDecodeDrawn")
if drawn is not None:
    row("live view decode, half size (drawn 320x240)", drawn / 1e3, floor_drawn / 1e3, 1.1, "us")
portrait = find(decode, "BM_LiveViewDecodePortrait")
if portrait is not None:
    # Decoding and scaling to the drawn size, against decoding alone (information: the
    # screen no longer filters the picture at every frame instead).
    row("live view decode + scale to 360x270", portrait / 1e3, floor_full / 1e3, None, "us",
        "(information)", "-")

def measured_keys(pattern):
    """Every "key value" line of each file, as numbers."""
    runs = []
    for path in sorted(glob.glob(os.path.join(out, pattern))):
        values = {}
        for line in open(path):
            parts = line.split()
            if len(parts) == 2:
                try:
                    values[parts[0]] = float(parts[1])
                except ValueError:
                    pass
        runs.append(values)
    return runs

def measured(pattern):
    return [values for values in measured_keys(pattern) if "cpu_ms_per_s" in values]

lv = measured("liveview.*.txt")
lv_aids = [v for v in measured_keys("liveview-aids.*.txt") if "cpu_ms_per_s_all" in v]
# Every window with aids on against the two without beside it, of every run.
pair_ratios = {"histogram": [], "all": []}
for path in sorted(glob.glob(os.path.join(out, "liveview-aids.*.txt"))):
    for line in open(path):
        parts = line.split()
        if len(parts) == 3 and parts[0] == "paired_ratio" and parts[1] in pair_ratios:
            pair_ratios[parts[1]].append(float(parts[2]))
if lv:
    med = lambda key: statistics.median(v[key] for v in lv)
    # The floor: libjpeg-turbo decoding the ten pictures a second the display shows, each
    # as fast as a tight loop decodes it. Decoding them at that pace instead (a worker
    # that sleeps between pictures, as the display's does) costs more per picture; that
    # figure is shown beside it.
    def floor_runs(pattern, key):
        found = []
        for path in sorted(glob.glob(os.path.join(out, pattern))):
            for line in open(path):
                parts = line.split()
                if len(parts) == 2 and parts[0] == key:
                    found.append(float(parts[1]))
        return found
    paced = floor_runs("decode-floor.*.txt", "decode_floor_cpu_ms_per_s")
    # The same paced decodes with a window that draws ten frames a second and nothing
    # else: the least any live view showing ten pictures a second costs on this machine.
    windowed = floor_runs("window-floor.*.txt", "window_floor_cpu_ms_per_s")
    cpu = med("cpu_ms_per_s")
    row(f"live view CPU, ms per s ({len(lv)} runs, median)", cpu, 10 * floor_full / 1e6, 3,
        "ms/s")
    if paced:
        row("live view CPU against 10 paced decodes", cpu, statistics.median(paced), 1.3,
            "ms/s")
    if paced and windowed:
        row("  paced decodes + an empty window's 10 frames, against paced decodes",
            statistics.median(windowed), statistics.median(paced), unit="ms/s",
            target_text="(information)", met="-")
        row("live view CPU against paced decodes + an empty window's 10 frames", cpu,
            statistics.median(windowed), unit="ms/s", target_text="(information)", met="-")
    # The exposure aids: what they add (a few tenths of a ms a second) is less than separate
    # runs of the live view differ on a shared machine, so it is measured within one run
    # (liveview-measure --paired-aids): each window with aids on against the mean of the
    # windows without them on either side; the median of those ratios over every run.
    # Figure: the median CPU of the windows with aids on; floor: of those without.
    designed_age = 300.0
    for key, name, target, against in (("histogram", "histogram on", 1.05, 3.5),
                                       ("all", "all three aids on", 1.15, 3.5)):
        ratios = pair_ratios[key]
        if not lv_aids or not ratios:
            rows.append((f"live view CPU, {name}", None, None, None, "", False, "failed"))
            continue
        aided = statistics.median(v[f"cpu_ms_per_s_{key}"] for v in lv_aids)
        off = statistics.median(v["cpu_ms_per_s_off"] for v in lv_aids)
        ratio = statistics.median(ratios)
        quartiles = statistics.quantiles(ratios, n=4) if len(ratios) > 1 else [ratio] * 3
        rows.append((f"live view CPU, {name}, against aids off ({len(ratios)} window pairs)",
                     aided, off, ratio, f"<= {target}x", ratio <= target, "ms/s"))
        row(f"  ratio quartiles of those pairs: {quartiles[0]:.3f} .. {quartiles[2]:.3f}",
            None, None, None, "", "(information)", "-")
        row(f"live view CPU, {name}, against 10 decodes", aided, 10 * floor_full / 1e6, against,
            "ms/s")
        if paced:
            row(f"live view CPU, {name}, against 10 paced decodes", aided,
                statistics.median(paced), 1.5, "ms/s")
        p99_aided = statistics.median(v[f"age_ms_p99_{key}"] for v in lv_aids)
        row(f"live view picture age p99, {name}", p99_aided, designed_age, unit="ms",
            target_text="<= floor + 10 ms", met=p99_aided <= designed_age + 10)
        shown_aided = statistics.median(v[f"pictures_shown_per_s_{key}"] for v in lv_aids)
        row(f"live view pictures shown per s, {name}", shown_aided, 10.0, unit="/s",
            target_text="= 10 (one per tick)", met=abs(shown_aided - 10) <= 0.5)
    # Designed age: two refresh ticks plus at most one tick waiting for the next tick.
    designed = 300.0
    p99 = med("age_ms_p99")
    row("live view picture age p99", p99, designed, unit="ms",
        target_text="<= floor + 10 ms", met=p99 <= designed + 10)
    row("live view picture age median", med("age_ms_median"), designed, unit="ms",
        target_text="(information)", met="-")
    growth = med("rss_kb_end") - med("rss_kb_start")
    row("live view resident memory growth", growth / 1024, 0.0, unit="MB",
        target_text="within +-2 MB", met=abs(growth) <= 2048)
    shown = med("pictures_shown_per_s")
    row("live view pictures shown per s", shown, 10.0, unit="/s",
        target_text="= 10 (one per tick)", met=abs(shown - 10) <= 0.5)
else:
    rows.append(("live view measure", None, None, None, "", False, "failed"))

# Each aid per picture (360 x 270), as the decoder runs it (one pass over the luminance),
# against a memory pass over the same luminance at the same instruction width: reading every
# row and writing a byte per pixel (the marks), or reading the rows the histogram counts.
# On the live view's picture and on the simulator's bright scene (a third of it clipped).
full_pass = find(decode, "BM_AidMemoryPass/rows:1")
half_pass = find(decode, "BM_AidMemoryPass/rows:2")
for scene, scene_name in ((0, "picture"), (1, "bright scene")):
    for aid, name, floor in ((0, "histogram", half_pass), (1, "clipping", full_pass),
                             (2, "peaking", full_pass), (4, "all three", full_pass)):
        fig = find(decode, f"BM_Aid/aid:{aid}/scene:{scene}")
        if fig is not None and floor:
            row(f"aid per {scene_name} 360x270: {name}", fig / 1e3, floor / 1e3, None, "us",
                "(information)", "-")
aided_decode = find(decode, "BM_LiveViewDecodePortraitAids")
if aided_decode is not None and portrait is not None:
    row("live view decode + scale + all aids, 360x270", aided_decode / 1e3, portrait / 1e3, None,
        "us", "(information)", "-")

motion = gb("bench_motion_level.json")
for size in ("640/h:480", "1024/h:768"):
    floor = find(motion, f"BM_PlainPass/w:{size}")
    for vis in (0, 1):
        fig = find(motion, f"BM_MotionLevel/w:{size}/visualize:{vis}")
        if fig and floor:
            row(f"motion level {size.replace('/h:', 'x')}{' visualising' if vis else ''}",
                fig / 1e3, floor / 1e3, 2, "us")

watch = gb("bench_smartwatch_picture.json")
decode640 = find(watch, "BM_Decode/640/480")
for model in (0, 1):
    whole = find(watch, f"BM_WholePath/{model}")
    if whole:
        # Floor: libjpeg-turbo decoding the frame; budget: one watch picture per 300 ms.
        row(f"watch picture path, model {model}", whole / 1e6, floor_full / 1e6, unit="ms",
            target_text="<= 300 ms period", met=whole / 1e6 <= 300)
if decode640:
    row("watch frame decode 640x480", decode640 / 1e6, floor_full / 1e6, unit="ms",
        target_text="(information)", met="-")

vals = {}
try:
    for line in open(os.path.join(out, "interval.txt")):
        parts = line.split()
        if len(parts) == 2:
            vals[parts[0]] = parts[1]
except OSError:
    pass
if "fixed_spacing_error_ms_worst" in vals:
    worst = abs(float(vals["fixed_spacing_error_ms_worst"]))
    drift = abs(float(vals["fixed_total_drift_ms"]))
    # Floor: a request exactly on schedule.
    row("interval spacing error, worst", worst, 0.0, unit="ms", target_text="<= 20 ms",
        met=worst <= 20)
    row("interval total drift", drift, 0.0, unit="ms", target_text="<= 40 ms", met=drift <= 40)
    if "minimum_error_ms_worst" in vals:
        mw = abs(float(vals["minimum_error_ms_worst"]))
        row("interval minimum-period error, worst", mw, 0.0, unit="ms",
            target_text="<= 20 ms", met=mw <= 20)
else:
    rows.append(("interval measure", None, None, None, "", False, "failed"))

def keyed(path, prefix=""):
    """Lines "<prefix>key value" of a measuring tool's output, as numbers."""
    values = {}
    for line in open(path):
        parts = line.split()
        if len(parts) == 2 + bool(prefix) and (not prefix or parts[0] == prefix):
            try:
                values[parts[-2]] = float(parts[-1])
            except ValueError:
                pass
    return values

def lateness_rows(label, values, steady=False):
    """The event thread's longest stall (and, in steady live view, its p99 lateness)."""
    if "stall_ms_max" not in values:
        rows.append((f"{label}, longest event-thread stall", None, None, None, "", False, "failed"))
        return
    # Floor: a timer that is never held, due every few ms.
    row(f"{label}, longest event-thread stall", values["stall_ms_max"], 0.0, unit="ms",
        target_text="<= 50 ms", met=values["stall_ms_max"] <= 50)
    if steady:
        row(f"{label}, event-thread lateness p99", values["lateness_ms_p99"], 0.0, unit="ms",
            target_text="< 16 ms", met=values["lateness_ms_p99"] < 16)

# A postview from the camera, hostile (5000 empty scans over 8192 x 8192) or a large
# real one: the event thread is never held, the memory stays bounded.
for picture in ("hostile", "large"):
    try:
        text = open(os.path.join(out, f"postview.{picture}.txt")).read()
        stall = float(re.search(r"longest event-thread stall: ([0-9.]+) ms", text).group(1))
        peak = float(re.search(r"peak memory over the start: ([0-9.-]+) MB", text).group(1))
    except (OSError, AttributeError):
        rows.append((f"postview {picture}", None, None, None, "", False, "failed"))
        continue
    row(f"postview {picture}, longest event-thread stall", stall, 0.0, unit="ms",
        target_text="<= 50 ms", met=stall <= 50)
    row(f"postview {picture}, peak memory", peak, 0.0, unit="MB", target_text="<= 128 MB",
        met=peak <= 128)

# Every peer the shell loop ran, whichever they are: each reports its CPU and the event
# thread's lateness the same way.
for path in sorted(glob.glob(os.path.join(out, "hostile.*.txt"))):
    mode = os.path.basename(path)[len("hostile."):-len(".txt")]
    text = open(path).read()
    match = re.search(r"\(([0-9.]+) % of a core\)", text)
    if not match:
        rows.append((f"hostile peer {mode}", None, None, None, "", False, "failed"))
        continue
    pct = float(match.group(1))
    refused = re.search(r"after ([0-9.]+) ms, CPU ([0-9.]+) s", text)
    if refused:
        # A peer refused within milliseconds: a share of a core over so short a run says
        # nothing; what counts is the CPU the refusal took, a few milliseconds at most.
        cpu_ms = float(refused.group(2)) * 1000
        row(f"hostile peer {mode}, CPU until refused ({refused.group(1)} ms)", cpu_ms, 0.0,
            unit="ms", target_text="<= 10 ms", met=cpu_ms <= 10)
    else:
        # Floor: a link that does nothing for a peer that only tries to keep it busy.
        row(f"hostile peer {mode}, CPU", pct, 0.0, unit="% core", target_text="<= 5 %",
            met=pct <= 5)
    lateness_rows(f"hostile peer {mode}", keyed(path))

modes = []
try:
    for line in open(os.path.join(out, "mode-lateness.txt")):
        parts = line.split()
        if len(parts) == 3 and parts[1] == "stall_ms_max":
            modes.append(parts[0])
except OSError:
    pass
if not modes:
    rows.append(("mode lateness measure", None, None, None, "", False, "failed"))
for mode in modes:
    # Every mode shows the live view; the normal mode is the steady live view.
    lateness_rows(f"mode {mode} against the simulator",
                  keyed(os.path.join(out, "mode-lateness.txt"), mode), steady=True)

try:
    tl = dict(l.split("=", 1) for l in open(os.path.join(out, "timelapse.txt")).read().split()
              if "=" in l)
    row(f"time-lapse movie, per picture ({tl['pictures']} postviews {tl['size']})",
        float(tl["encode_ms_per_picture"]), float(tl["floor_ms_per_picture"]), 1.5, "ms")
    row(f"time-lapse movie, pictures per s", float(tl["encode_pictures_per_s"]),
        1000 / float(tl["floor_ms_per_picture"]), unit="/s", target_text="(information)",
        met="-")
    row(f"time-lapse preview start, {tl['preview_pictures']} pictures",
        float(tl["preview_start_ms"]), 0.0, unit="ms", target_text="<= 1000 ms",
        met=float(tl["preview_start_ms"]) <= 1000)
except (OSError, KeyError, ValueError):
    rows.append(("time-lapse measure", None, None, None, "", False, "failed"))

w = max(len(r[0]) for r in rows)
fmt = lambda v: "-" if v is None else (f"{v:.3g}" if abs(v) < 1000 else f"{v:.0f}")
print()
print(f"{'figure'.ljust(w)}  {'value':>9}  {'floor':>9}  {'ratio':>6}  {'unit':<7} {'target':<22} met")
for name, fig, floor, ratio, target, met, unit in rows:
    m = "-" if met == "-" or met is None else ("yes" if met else "NO")
    print(f"{name.ljust(w)}  {fmt(fig):>9}  {fmt(floor):>9}  {fmt(ratio):>6}  {unit:<7} {target:<22} {m}")
print(f"\nraw output: {out}")
PY
