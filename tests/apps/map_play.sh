#!/bin/sh
# Map 0 played headless: "GAME SCRIPT DIR GOLDEN_DIR". A new game from the title, a tap on a
# map, the held right arrow and a drag with its fling; every shot is the reference's
# (VMF_UPDATE_GOLDEN=1 copies them over the references instead) and the end state is logged.
game="$1"
script="$2"
dir="$3"
golden="$4"
rm -rf "$dir"
mkdir -p "$dir" || exit 1
SDL_AUDIODRIVER=none
export SDL_AUDIODRIVER
"$game" --headless --data-dir "$dir/home" --screenshot-dir "$dir/shots" --script "$script" --lang en \
  > "$dir/run.txt" 2>&1 || { cat "$dir/run.txt"; exit 1; }
fail() { echo "map play: $1"; cat "$dir/run.txt"; exit 1; }
grep -q "menu: new game on map 0 in slot 0" "$dir/home/state/vmf.log" || fail "the title started no map"
# Nothing was built or cleared: the start town's money, buildings and roads.
grep -q "^game: money 3000, buildings 9, road tiles 46$" "$dir/home/state/vmf.log" || fail "the end state differs"
for n in 1 2 3; do
  shot="$dir/shots/map_play_$n.png"
  ref="$golden/map_play_$n.png"
  if [ "$VMF_UPDATE_GOLDEN" = 1 ]; then
    mkdir -p "$golden" && cp "$shot" "$ref" || exit 1
  else
    cmp "$shot" "$ref" || fail "the picture $n differs from $ref"
  fi
done
[ "$VMF_UPDATE_GOLDEN" = 1 ] && { echo "map play: references updated"; exit 0; }
echo "map play: pictures as the references"
