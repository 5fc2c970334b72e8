#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in build-fuzz and runs them.
#
#   scripts/fuzz.sh [--time SECONDS] [--jobs N] [TARGET...]
#       fuzzes every target (or the ones named: dataset content_stream crypini xls xlsx csv
#       picture table_argument) for SECONDS each (default 300), N targets at a time
#       (default 1). Each target grows its own working corpus in build-fuzz/fuzz/working/<target>,
#       started from the seed corpus; an input that crashes is kept in
#       build-fuzz/fuzz/artifacts/<target>/. Prints the executions per target and ends with
#       status 1 when any target crashed.
#   scripts/fuzz.sh --regression
#       runs every target once over its seeds and the inputs of fuzz/regressions/ (seconds).
#
# FUZZ_BUILD_DIR overrides the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=300
jobs=1
regression=0
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --time) seconds=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --regression) regression=1; shift ;;
    -h|--help) sed -n '2,16p' "$0"; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done

if ! command -v clang++ >/dev/null; then
  echo "fuzz.sh: clang++ is missing (Debian packages clang and libclang-rt-14-dev)" >&2
  exit 2
fi
# Debug keeps Qt's and our assertions on; -O1 with line tables is quick to build and still
# gives stack traces with lines.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS_DEBUG="-O1 -gline-tables-only" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKARTOVO_FUZZ=ON -DBUILD_TESTING=OFF -DKARTOVO_BENCH=OFF >/dev/null
all=()
for f in "$root"/fuzz/fuzz_*.cpp; do
  n=$(basename "$f" .cpp)
  all+=("${n#fuzz_}")
done
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")
cmake --build "$build" -j "$(nproc)" --target fuzz_corpus $(printf 'fuzz_%s ' "${targets[@]}")

export QT_QPA_PLATFORM=offscreen
export UBSAN_OPTIONS=print_stacktrace=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0
export ASAN_OPTIONS=suppressions=$root/scripts/asan-suppressions.txt
if [ "$regression" = 1 ]; then
  exec ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$(nproc)" -L fuzz
fi

dir="$build/fuzz"
log="$dir/logs"
mkdir -p "$log"
run_one() {
  local t=$1
  local work="$dir/working/$t" artifacts="$dir/artifacts/$t"
  mkdir -p "$work" "$artifacts"
  local inputs=("$work" "$dir/corpus/$t")
  [ -d "$root/fuzz/regressions/$t" ] && inputs+=("$root/fuzz/regressions/$t")
  local status=0
  "$dir/fuzz_$t" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=3072 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "${inputs[@]}" >"$log/$t.log" 2>&1 || status=$?
  local runs
  runs=$(grep -oE '^stat::number_of_executed_units: *[0-9]+' "$log/$t.log" | grep -oE '[0-9]+$' || echo 0)
  if [ "$status" = 0 ]; then
    printf '%-16s %12s executions  ok\n' "$t" "$runs"
  else
    printf '%-16s %12s executions  CRASH (status %s), see %s and %s\n' "$t" "$runs" "$status" "$log/$t.log" "$artifacts"
  fi
  return "$status"
}

echo "Fuzzing ${#targets[@]} targets for ${seconds} s each, ${jobs} at a time"
failed=0
running=0
pids=()
for t in "${targets[@]}"; do
  run_one "$t" &
  pids+=($!)
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
