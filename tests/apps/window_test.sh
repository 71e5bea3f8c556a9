#!/bin/sh
# Runs the game in a window for a few frames: on the display there is, else under xvfb-run, else
# skipped (exit 77).
game="$1"
script="$2"
if [ -n "$DISPLAY" ] || [ -n "$WAYLAND_DISPLAY" ]; then
  exec "$game" --frames 5 --script "$script"
fi
if command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a "$game" --frames 5 --script "$script"
fi
echo "no display and no xvfb-run: skipped"
exit 77
