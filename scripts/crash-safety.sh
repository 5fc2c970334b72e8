#!/usr/bin/env bash
# Kills a process that saves a template, a table and a settings file in a loop with SIGKILL
# at random moments, KILLS times (default 200), and checks after every kill that each file
# opens and holds one whole generation, the one it held before or a newer one.
# Usage: scripts/crash-safety.sh [KILLS]      (BUILD_DIR, default build-reliability)
set -euo pipefail
cd "$(dirname "$0")/.."
kills=${1:-200}
build=${BUILD_DIR:-build-reliability}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target reliability_tst_CrashSafety kartovo-reliability-helper
KARTOVO_CRASH_KILLS=$kills "$build/tests/reliability/reliability_tst_CrashSafety" -maxwarnings 0
