#!/bin/sh
# The in-game menu on map 0 played headless: "GAME SCRIPT DIR GOLDEN_DIR". The side bar, the
# character window's three pages for a walker tapped on the map, the build menu with the square placed by
# taps (its notice shot typing and typed out), the options menu, the settings window and the overview;
# every shot is the reference's (VMF_UPDATE_GOLDEN=1 copies them over the references instead) and
# the end state is logged.
game="$1" script="$2" dir="$3" golden="$4" label="menu play"
. "$(dirname "$0")/game_run.sh"
run_game --lang en
grep -q "menu: new game on map 0 in slot 0" "$dir/home/state/vmf.log" || fail "the title started no map"
grep -q "scene drawing failed" "$dir/home/state/vmf.log" && fail "a window failed to paint"
# The square bought from the build menu: the start town's 3000 less 60, one building more, roads as they were.
grep -q "^game: money 2940, buildings 10, road tiles 46$" "$dir/home/state/vmf.log" || fail "the end state differs"
for n in 1 2 3 4 5 6 7 8 9 10 11; do
  same_as "$dir/shots/menu_play_$n.png" "$golden/menu_play_$n.png" "$n"
done
finish "pictures as the references"
