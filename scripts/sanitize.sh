#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan (the
# "asan" preset of CMakePresets.json) and runs the whole test suite there; extra arguments go
# to ctest (for example -R store). Any sanitizer report fails the test that caused it.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$(nproc)"
ctest --preset asan -j "$(nproc)" "$@"
