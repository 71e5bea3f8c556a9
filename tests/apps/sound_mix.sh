#!/bin/sh
# The sound manager's mix as a sound card gets it: SDL's "disk" audio driver writes what the
# device pulls to a file, which the probe then reads. Runs on the display there is, else under
# xvfb-run, else skipped (exit 77).
probe="$1"
raw="$2"
rm -f "$raw"
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
SDL_AUDIODRIVER=disk
SDL_DISKAUDIOFILE="$raw"
export ASAN_OPTIONS SDL_AUDIODRIVER SDL_DISKAUDIOFILE
if [ -n "$DISPLAY" ] || [ -n "$WAYLAND_DISPLAY" ]; then
  exec "$probe" sound-mix "$raw"
elif command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a "$probe" sound-mix "$raw"
fi
echo "no display and no xvfb-run: skipped"
exit 77
