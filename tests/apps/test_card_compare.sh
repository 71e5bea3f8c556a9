#!/bin/sh
# Renders the test card headless and in a window (on the display there is, else under xvfb-run) and
# checks that the two PNG files are the same; exit 77 (skipped) when no window can be had. Further
# arguments go before the host options (a vmf_probe command and its arguments).
card="$1"
dir="$2"
shift 2
mkdir -p "$dir" || exit 1
headless="$dir/test_card_headless.png"
window="$dir/test_card_window.png"
rm -f "$headless" "$window"
"$card" "$@" --headless --out "$headless" || exit 1
[ -s "$headless" ] || { echo "cannot find $headless"; exit 1; }
# The display libraries SDL loads keep allocations to the end of the process; a sanitizer build
# would count those as leaks of the window run.
windowAsan="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
if [ -n "$DISPLAY" ] || [ -n "$WAYLAND_DISPLAY" ]; then
  ASAN_OPTIONS="$windowAsan" "$card" "$@" --out "$window" || exit 1
elif command -v xvfb-run >/dev/null 2>&1; then
  ASAN_OPTIONS="$windowAsan" xvfb-run -a -s "-screen 0 1024x768x24" "$card" "$@" --out "$window" || exit 1
else
  echo "no display and no xvfb-run: skipped"
  exit 77
fi
[ -s "$window" ] || { echo "cannot find $window"; exit 1; }
if cmp "$headless" "$window"; then
  echo "test card: same picture"
else
  echo "test card: the window's picture differs from the headless one"
  exit 1
fi
