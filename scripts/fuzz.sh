#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs every one (or those named)
# for SECONDS each, in parallel, one core each, at most FUZZ_JOBS (6) at a time, each
# inside an isolated network namespace. A target keeps running after a finding; every
# crash, time-out and out-of-memory input is kept in <build>/fuzz-findings/<target>/,
# new coverage in <build>/fuzz-work/<target>/ (the committed seeds stay as they are).
#   scripts/fuzz.sh [SECONDS] [TARGET...]        e.g. scripts/fuzz.sh 600 fuzz_amf3
#   FUZZ_BUILD_DIR=dir FUZZ_JOBS=n scripts/fuzz.sh ...
#   FUZZ_LEAKS=1 scripts/fuzz.sh ...             also checks every input for leaks (slower)
# To keep a finding as a regression case, copy it into fuzz/corpus/<target>/; the
# replay tests run every committed input in every test run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
bash scripts/deps.sh
BUILD=${FUZZ_BUILD_DIR:-build-fuzz}
jobs=${FUZZ_JOBS:-6}
[ "$jobs" -gt 6 ] && jobs=6
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DSORVANE_FUZZ=ON >/dev/null
cmake --build "$BUILD" --target sorvane_fuzzers -j "${CMAKE_BUILD_PARALLEL_LEVEL:-4}"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

# Longest input per target: descriptions up to what the client accepts, streams a few packets.
max_len() {
  case "$1" in
    fuzz_description) echo 65536 ;;
    fuzz_liveview) echo 262144 ;;
    fuzz_desktopsocket) echo 131072 ;;
    # The largest limit one answer can pass is a status value's 64 KiB; 80 KiB holds such
    # an answer and the initialisation before it. Longer inputs only repeat cheaper limits
    # and run slower. Shorter ones run faster but, side by side with the same seed for
    # five minutes, reached less (16 KiB: coverage 17,035 against 18,308).
    fuzz_remoteapi) echo 81920 ;;
    *) echo 65536 ;;
  esac
}

# Options of one target's schedule beyond libFuzzer's defaults.
schedule() {
  case "$1" in
    # The entropic schedule keeps every feature seen fewer than this many times in a list
    # that each execution searches once per feature it touches; every -fork=1 job starts
    # its counts afresh, so at the default (255) that search took a third to a half of
    # each execution. At 32 the 100 rarest features still lead the schedule; side by side
    # with the same seed it reached the same coverage with a third more executions.
    fuzz_remoteapi) echo -entropic_feature_frequency_threshold=32 ;;
  esac
}

# Fuzzing only (the replay tests keep the defaults): an ASan report still names the bad
# access with its whole stack, but no longer where that memory was allocated and freed;
# recording those two stacks at every malloc and free took a fifth of an execution.
# Replaying the kept input with any sanitized build prints them.
# libFuzzer's own leak check counts every malloc and free of an execution (a twentieth of
# it) and runs an input again when they differ (Qt's caches make them differ); each
# job's exit still checks the whole job for leaks (reported below, without the input),
# and FUZZ_LEAKS=1 finds the input. Those counting hooks also refused a single malloc
# beyond -rss_limit_mb; max_allocation_size_mb keeps that a finding.
export ASAN_OPTIONS="malloc_context_size=0:max_allocation_size_mb=2048${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
leaks=${FUZZ_LEAKS:-0}

run_one() {
  local target=$1 work="$BUILD/fuzz-work/$1" findings="$BUILD/fuzz-findings/$1"
  mkdir -p "$work" "$findings"
  local dict=()
  [ -f "fuzz/dict/$target.dict" ] && dict=(-dict="fuzz/dict/$target.dict")
  # -fork=1: one worker that is restarted after a finding, so the run goes on.
  local extra
  read -ra extra <<<"$(schedule "$target")"
  scripts/netns.sh -- "$BUILD/fuzz/$target" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 \
    -ignore_ooms=1 -detect_leaks="$leaks" -timeout=10 -rss_limit_mb=2048 -max_len="$(max_len "$target")" "${extra[@]}" \
    -max_total_time="$seconds" -artifact_prefix="$findings/" "${dict[@]}" \
    "$work" "fuzz/corpus/$target" >"$BUILD/fuzz-findings/$target.log" 2>&1 || true
  local last
  last=$(grep -E '^#[0-9]+: cov' "$BUILD/fuzz-findings/$target.log" | tail -1)
  echo "$target: ${last:-no progress line, see $BUILD/fuzz-findings/$target.log}"
  echo "$target: findings: $(find "$findings" -type f | wc -l)"
  # A job that failed without leaving an input (its exit leak check, say) shows only here.
  local errors
  errors=$(grep -cE 'ERROR: |runtime error:' "$BUILD/fuzz-findings/$target.log" || true)
  [ "$errors" -eq 0 ] || echo "$target: $errors error line(s) in $BUILD/fuzz-findings/$target.log"
}

pids=()
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  echo "fuzzing $target for ${seconds}s"
  run_one "$target" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || true; done
found=$(find "$BUILD/fuzz-findings" -mindepth 2 -type f | wc -l)
echo "fuzz.sh: $found finding(s) in $BUILD/fuzz-findings"
[ "$found" -eq 0 ]
