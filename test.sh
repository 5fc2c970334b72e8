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
