#!/bin/sh
# The quit question in a window: "GAME SCRIPT DIR". Escape's question is drawn in the window and
# answered there while the frames go on (No, then Yes); Yes ends the run long before its frame
# limit, with exit 0. Runs on the display there is, else under xvfb-run, else is skipped (77).
game="$1" script="$2" dir="$3" label="window quit"
. "$(dirname "$0")/game_run.sh"
rm -rf "$dir"
mkdir -p "$dir" || exit 1
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
SDL_AUDIODRIVER=none
export ASAN_OPTIONS SDL_AUDIODRIVER
set -- "$game" --verbose --lang en --data-dir "$dir/home" --screenshot-dir "$dir/shots" --frames 600 --script "$script"
if [ -n "$DISPLAY" ] || [ -n "$WAYLAND_DISPLAY" ]; then
  "$@" >"$dir/run.txt" 2>&1 || fail "the run failed"
elif command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a "$@" >"$dir/run.txt" 2>&1 || fail "the run failed"
else
  echo "no display and no xvfb-run: skipped"
  exit 77
fi
no_swallowed_failure
answers=$(grep -o 'message box "Quit": "Do you want to quit the game?" -> [0-9-]*' "$dir/run.txt" | sed 's/.*-> //' | tr '\n' ' ')
[ "$answers" = "8 4 " ] || fail "the question's answers were \"$answers\", not No then Yes"
frames=$(sed -n 's/^done: \([0-9]*\) frames$/\1/p' "$dir/run.txt")
[ -n "$frames" ] && [ "$frames" -ge 150 ] && [ "$frames" -lt 600 ] || fail "Yes did not end the run (frames: $frames)"
for shot in window_quit_question window_quit_no; do
  [ -s "$dir/shots/$shot.png" ] || fail "no $shot.png"
done
finish "the question answered No, then Yes after $frames frames"
