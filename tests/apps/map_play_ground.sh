#!/bin/sh
# Map 0 played headless with the developer's switches: "GAME SCRIPT DIR GOLDEN_DIR". The debug
# menu's unlock offers the raise tool, which raises the ground at the cursor; the shot is the
# reference's (VMF_UPDATE_GOLDEN=1 copies it over the reference instead) and the end state is logged.
game="$1" script="$2" dir="$3" golden="$4" label="map play ground"
. "$(dirname "$0")/game_run.sh"
run_game --lang en --developer
grep -q "menu: new game on map 0 in slot 0" "$dir/home/state/vmf.log" || fail "the title started no map"
# The raise books nothing: the start town's money, buildings and roads.
grep -q "^game: money 3000, buildings 9, road tiles 46$" "$dir/home/state/vmf.log" || fail "the end state differs"
same_as "$dir/shots/map_play_ground_1.png" "$golden/map_play_ground_1.png" 1
finish "pictures as the references"
