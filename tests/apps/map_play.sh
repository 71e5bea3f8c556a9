#!/bin/sh
# Map 0 played headless: "GAME SCRIPT DIR GOLDEN_DIR". A new game from the title, a tap on a
# map, the held right arrow, a drag with its fling, the wheel's zoom, a road line laid, a shop
# cleared and the edge scroll of a grabbed cursor; every shot is the reference's
# (VMF_UPDATE_GOLDEN=1 copies them over the references instead) and the end state is logged.
game="$1" script="$2" dir="$3" golden="$4" label="map play"
. "$(dirname "$0")/game_run.sh"
run_game --lang en
grep -q "menu: new game on map 0 in slot 0" "$dir/home/state/vmf.log" || fail "the title started no map"
# The road line's four tiles at 20 each and the shop cleared for 80: 3000 less 160, one building
# fewer, four road tiles more.
grep -q "^game: money 2840, buildings 8, road tiles 50$" "$dir/home/state/vmf.log" || fail "the end state differs"
for n in 1 2 3 4 5 6 7 8 9; do
  same_as "$dir/shots/map_play_$n.png" "$golden/map_play_$n.png" "$n"
done
finish "pictures as the references"
