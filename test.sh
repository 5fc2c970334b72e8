#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite (offscreen).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh --with-tests
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" -j "$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" "$@"
# The fuzz targets, each run once over its seed corpus and regression inputs: a clang build in
# build-fuzz (a few minutes the first time), then seconds of running.
if [ $# -eq 0 ]; then
  ./scripts/fuzz.sh --regression
fi
