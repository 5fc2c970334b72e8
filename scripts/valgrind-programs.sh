#!/usr/bin/env bash
# Starts and closes both programs under valgrind on Qt's offscreen platform: Kartovo on the
# sample library (it opens the sample template), and Tabulix on the sample's table folder with
# its field-list file, as Kartovo starts it. A preloaded helper closes the windows after a few
# seconds of event loop. Fails when valgrind reports an invalid read, write or free.
# Usage: scripts/valgrind-programs.sh      (BUILD_DIR, default build-reliability)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=$(realpath -m "${BUILD_DIR:-$root/build-reliability}")
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target kartovo tabulix sample_library kartovo-close-after kartovo-reliability-helper
bin="$build/bin"
logs="$build/valgrind"
mkdir -p "$logs"
export QT_QPA_PLATFORM=offscreen
export KARTOVO_CLOSE_AFTER_MS=${KARTOVO_CLOSE_AFTER_MS:-8000}
preload="$build/tests/reliability/kartovo-close-after.so"
valgrind_run() {
  local name=$1; shift
  local status=0
  LD_PRELOAD=$preload valgrind --tool=memcheck --leak-check=no --track-origins=no --num-callers=30 \
    --log-file="$logs/$name.log" "$@" || status=$?
  local invalid
  invalid=$(grep -cE 'Invalid (read|write|free)|Mismatched free|Source and destination overlap' "$logs/$name.log" || true)
  local errors
  errors=$(grep -oE 'ERROR SUMMARY: [0-9]+ errors' "$logs/$name.log" | tail -1)
  echo "$name: exit status $status, $invalid invalid reads/writes/frees ($errors in all, log $logs/$name.log)"
  [ "$status" = 0 ] && [ "$invalid" = 0 ]
}

failed=0
valgrind_run kartovo "$bin/kartovo" || failed=1

template=$(find "$bin/template" -name '*.tml' | head -1)
if [ -z "$template" ]; then
  echo "no sample template in $bin/template" >&2
  exit 1
fi
rel=${template#"$bin/template/"}
tables="$bin/table/${rel%.tml}"
mkdir -p "$tables"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tests/reliability/kartovo-reliability-helper" field-list "$template" "$work/cdsFieldList.cds"
# As Kartovo passes it: blanks written "%20", the field-list file relative to the working folder.
(cd "$work" && valgrind_run tabulix "$bin/tabulix" "${tables// /%20}" cdsFieldList.cds) || failed=1
# Tabulix deletes the field-list file once it has read it: proof that it got through its start.
if [ -e "$work/cdsFieldList.cds" ]; then
  echo "tabulix did not read its field-list file" >&2
  failed=1
fi
exit "$failed"
