#!/bin/sh
# The title and a new game on a fresh data folder: "GAME SCRIPT DIR GOLDEN_DIR LANG". The log shows
# the new game started on map 0; the shots are the references' (VMF_UPDATE_GOLDEN=1 copies them over
# the references instead).
game="$1"
script="$2"
dir="$3"
golden="$4"
lang="$5"
rm -rf "$dir"
mkdir -p "$dir" || exit 1
SDL_AUDIODRIVER=none
export SDL_AUDIODRIVER
"$game" --headless --data-dir "$dir/home" --screenshot-dir "$dir/shots" --script "$script" --lang "$lang" \
  > "$dir/run.txt" 2>&1 || { cat "$dir/run.txt"; exit 1; }
fail() { echo "title flow $lang: $1"; cat "$dir/run.txt"; exit 1; }
grep -q "menu: new game on map 0 in slot 0" "$dir/home/state/vmf.log" || fail "no new game started"
for shot in title_flash title_intro title_landed title_menu title_positions title_maps title_names title_name_typed title_params; do
  ref="$golden/${shot}_$lang.png"
  if [ "$VMF_UPDATE_GOLDEN" = 1 ]; then
    cp "$dir/shots/$shot.png" "$ref" || exit 1
  else
    cmp "$dir/shots/$shot.png" "$ref" || fail "the picture $shot differs from $ref"
  fi
done
[ "$VMF_UPDATE_GOLDEN" = 1 ] && { echo "title flow $lang: references updated"; exit 0; }
echo "title flow $lang: new game started; pictures as the reference"
