#!/bin/sh
# Runs the game in a window for a few frames: on the display there is, else under xvfb-run, else
# skipped (exit 77). The script's screenshot must then be a PNG file.
game="$1"
script="$2"
shot="$3"
label="window"
. "$(dirname "$0")/game_run.sh"
rm -f "$shot"
# The display libraries SDL loads keep allocations to the end of the process; a sanitizer build
# would count those as leaks of the window run.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export ASAN_OPTIONS
# Test machines have no sound card, and the sound libraries' probes print complaints of their own:
# a driver name SDL does not know sends the game straight to its null audio device.
SDL_AUDIODRIVER=none
export SDL_AUDIODRIVER
if [ -n "$DISPLAY" ] || [ -n "$WAYLAND_DISPLAY" ]; then
  "$game" --verbose --data-dir "$shot.home" --frames 5 --script "$script" || exit 1
elif command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a "$game" --verbose --data-dir "$shot.home" --frames 5 --script "$script" || exit 1
else
  echo "no display and no xvfb-run: skipped"
  exit 77
fi
no_swallowed_failure "$shot.home"
if [ "$(head -c 8 "$shot" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ]; then
  echo "screenshot written: $shot"
else
  echo "cannot find the PNG $shot"
  exit 1
fi
