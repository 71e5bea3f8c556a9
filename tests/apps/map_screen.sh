#!/bin/sh
# The map screen in the real game: "GAME SCRIPT DIR GOLDEN_DIR LANG". The run draws no missing
# picture, the map started, its autosave was written, and every screenshot of the script equals its reference
# (VMF_UPDATE_GOLDEN=1 copies them over the references instead).
game="$1"
script="$2"
dir="$3"
golden="$4"
lang="$5"
rm -rf "$dir"
mkdir -p "$dir" || exit 1
SDL_AUDIODRIVER=none
export SDL_AUDIODRIVER
"$game" --headless --check-art --data-dir "$dir/home" --screenshot-dir "$dir/shots" --script "$script" --lang "$lang" \
  > "$dir/run.txt" 2>&1 || { cat "$dir/run.txt"; exit 1; }
fail() { echo "map screen $lang: $1"; cat "$dir/run.txt"; exit 1; }
grep -q "menu: new game on map 0" "$dir/home/state/vmf.log" || fail "the menu started no game on map 0"
[ -s "$dir/home/data/saves/vmf/0003" ] || fail "the weeks of play wrote no autosave"
grep -q "^missing art: 0$" "$dir/run.txt" || fail "pictures missing: $(grep -c 'MISSING ART' "$dir/home/state/vmf.log")"
for shot in "$dir"/shots/*.png; do
  name=$(basename "$shot" .png)
  ref="$golden/${name}_$lang.png"
  if [ "$VMF_UPDATE_GOLDEN" = 1 ]; then
    cp "$shot" "$ref" || exit 1
  else
    cmp "$shot" "$ref" || fail "the picture $name differs from $ref"
  fi
done
[ "$VMF_UPDATE_GOLDEN" = 1 ] && { echo "map screen $lang: references updated"; exit 0; }
echo "map screen $lang: no missing art, pictures as the reference"
