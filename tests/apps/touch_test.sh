#!/bin/sh
# The game's touch test. "headless GAME SCRIPT DIR GOLDEN_DIR": the run's screenshot and event log
# are the references' (VMF_UPDATE_GOLDEN=1 copies them over the references instead). "window GAME
# SCRIPT DIR": the same presses in a window (on the display there is, else under xvfb-run, else
# skipped with exit 77) reach the test scene.
mode="$1"
game="$2"
script="$3"
dir="$4"
golden="$5"
label="touch test"
. "$(dirname "$0")/game_run.sh"
rm -rf "$dir"
mkdir -p "$dir" || exit 1
log="$dir/events.log"
SDL_AUDIODRIVER=none
export SDL_AUDIODRIVER
if [ "$mode" = headless ]; then
  "$game" --headless --data-dir "$dir/home" --screenshot-dir "$dir" --frames 44 --script "$script" \
    --touch-test "$log" || exit 1
  no_swallowed_failure
  if [ "$VMF_UPDATE_GOLDEN" = 1 ]; then
    cp "$dir/touch_test_shot.png" "$golden/touch_test.png" && cp "$log" "$golden/touch_test.log"
    exit $?
  fi
  cmp "$dir/touch_test_shot.png" "$golden/touch_test.png" || { echo "touch test: the picture differs"; exit 1; }
  cmp "$log" "$golden/touch_test.log" || { echo "touch test: the event log differs"; exit 1; }
  echo "touch test: picture and event log as the references"
  exit 0
fi
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export ASAN_OPTIONS
if [ -n "$DISPLAY" ] || [ -n "$WAYLAND_DISPLAY" ]; then
  "$game" --data-dir "$dir/home" --screenshot-dir "$dir" --frames 44 --script "$script" --touch-test "$log" || exit 1
elif command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a "$game" --data-dir "$dir/home" --screenshot-dir "$dir" --frames 44 --script "$script" \
    --touch-test "$log" || exit 1
else
  echo "no display and no xvfb-run: skipped"
  exit 77
fi
no_swallowed_failure
for line in "press on 1/0" "release on 2/0" "type(12) on 3/0" "soft key Back" "soft key Next"; do
  grep -q "$line" "$log" || { echo "touch test window: no \"$line\" in $log"; exit 1; }
done
grep -c "soft key Back" "$log" | grep -qx 3 || { echo "touch test window: Backspace or Escape missed"; exit 1; }
echo "touch test window: the presses and keys reached the scene"
