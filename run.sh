#!/usr/bin/env bash
# Installs what is missing, builds, and starts Kartovo on the bundled sample library.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" -j "$(nproc)"
# The program folder is the folder of the executables; the build puts the sample library there.
bin="$BUILD_DIR/bin"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  echo "No display found: starting Kartovo on a virtual display (xvfb-run)."
  exec xvfb-run -a "$bin/kartovo"
fi
exec "$bin/kartovo"
