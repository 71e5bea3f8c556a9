#!/bin/sh
# The map screen in the real game: "GAME SCRIPT DIR GOLDEN_DIR LANG [MAP]" (map 0 unless given). The run
# draws no missing picture, the map started, map 0's run (which plays past the first autosaves) wrote its
# autosave, and every screenshot and draw log of the script equals its reference (VMF_UPDATE_GOLDEN=1 copies
# them over the references instead).
game="$1" script="$2" dir="$3" golden="$4" lang="$5" map="${6:-0}" label="map screen $5 on map ${6:-0}"
. "$(dirname "$0")/game_run.sh"
run_game --check-art --lang "$lang"
grep -q "menu: new game on map $map" "$dir/home/state/vmf.log" || fail "the menu started no game on map $map"
[ "$map" != 0 ] || [ -s "$dir/home/data/saves/vmf/0003" ] || fail "the weeks of play wrote no autosave"
grep -q "^missing art: 0$" "$dir/run.txt" || fail "pictures missing: $(grep -c 'MISSING ART' "$dir/home/state/vmf.log")"
for shot in "$dir"/shots/*.png; do
  name=$(basename "$shot" .png)
  same_as "$shot" "$golden/${name}_$lang.png" "$name"
done
for log in "$dir"/shots/*.txt; do
  [ -e "$log" ] || continue
  name=$(basename "$log" .txt)
  same_as "$log" "$golden/${name}_$lang.txt" "draw log $name"
done
finish "no missing art, pictures as the reference"
