#!/usr/bin/env bash
# Builds the game and plays it: in a window when a display is available, headless otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target vmf_game
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/apps/vmf_game "$@"
else
  echo "no display: running headless"
  exec build/apps/vmf_game --headless "$@"
fi
