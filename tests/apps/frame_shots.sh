#!/bin/sh
# The frame around the game area, headless: "GAME FIXTURES DIR GOLDEN_DIR". The full panel with the
# pad held and its press effect fading, a tap on the compact-panel switch and the next start on the
# same data folder (which keeps the choice), the compact panel and a wide screen's side plates;
# every screenshot is the reference's (VMF_UPDATE_GOLDEN=1 copies them over the references).
game="$1"
fixtures="$2"
dir="$3"
golden="$4"
rm -rf "$dir"
mkdir -p "$dir" || exit 1
SDL_AUDIODRIVER=none
TZ=UTC
export SDL_AUDIODRIVER TZ
run() {
  "$game" --headless --data-dir "$dir/$1" --screenshot-dir "$dir/shots" --script "$fixtures/frame_$2_run.txt" \
    > "$dir/$2.txt" 2>&1 || { cat "$dir/$2.txt"; exit 1; }
}
run home full
run home next
run compact compact
run wide wide
shots="frame_mode0 frame_pad_held frame_effect_1 frame_effect_4 frame_effect_done frame_switched frame_next frame_mode1 frame_mode2"
if [ "$VMF_UPDATE_GOLDEN" = 1 ]; then
  mkdir -p "$golden" || exit 1
  for s in $shots; do cp "$dir/shots/$s.png" "$golden/$s.png" || exit 1; done
  echo "frame: references updated"
  exit 0
fi
# The effect fades and is gone by the ninth frame; the next start shows the saved choice.
cmp -s "$dir/shots/frame_effect_1.png" "$dir/shots/frame_effect_4.png" && { echo "frame: the effect does not change"; exit 1; }
cmp "$dir/shots/frame_effect_done.png" "$dir/shots/frame_mode0.png" || { echo "frame: the effect outlived its frames"; exit 1; }
cmp "$dir/shots/frame_next.png" "$dir/shots/frame_switched.png" || { echo "frame: the next start lost the mode"; exit 1; }
for s in $shots; do
  cmp "$dir/shots/$s.png" "$golden/$s.png" || { echo "frame: $s differs from the reference"; exit 1; }
done
echo "frame: the modes, the pad, the effect and the saved mode as the references"
