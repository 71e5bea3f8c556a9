#!/bin/sh
# The in-game menu on map 0 played headless: "GAME SCRIPT DIR GOLDEN_DIR". The side bar, the
# build menu with a bench placed by taps, the options menu and the overview; every shot is the
# reference's (VMF_UPDATE_GOLDEN=1 copies them over the references instead) and the end state is logged.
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
fail() { echo "menu play: $1"; cat "$dir/run.txt"; exit 1; }
grep -q "menu: new game on map 0 in slot 0" "$dir/home/state/vmf.log" || fail "the title started no map"
grep -q "scene drawing failed" "$dir/home/state/vmf.log" && fail "a window failed to paint"
# The bench bought from the build menu: the start town's 3000 less 60, one building more, roads as they were.
grep -q "^game: money 2940, buildings 10, road tiles 46$" "$dir/home/state/vmf.log" || fail "the end state differs"
for n in 1 2 3 4 5 6; do
  shot="$dir/shots/menu_play_$n.png"
  ref="$golden/menu_play_$n.png"
  if [ "$VMF_UPDATE_GOLDEN" = 1 ]; then
    mkdir -p "$golden" && cp "$shot" "$ref" || exit 1
  else
    cmp "$shot" "$ref" || fail "the picture $n differs from $ref"
  fi
done
[ "$VMF_UPDATE_GOLDEN" = 1 ] && { echo "menu play: references updated"; exit 0; }
echo "menu play: pictures as the references"
