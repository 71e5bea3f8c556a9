#!/bin/sh
# The in-game menu's lists on map 5 played headless: "GAME SCRIPT DIR GOLDEN_DIR". The sub-menu, the
# character list's three pages, the kind list's two pages and the buildings of one kind; every shot
# is the reference's (VMF_UPDATE_GOLDEN=1 copies them over the references instead) and the end
# state is logged.
game="$1" script="$2" dir="$3" golden="$4" label="windows lists"
. "$(dirname "$0")/game_run.sh"
run_game --lang en
grep -q "menu: new game on map 5 in slot 0" "$dir/home/state/vmf.log" || fail "the title started no game on map 5"
grep -q "scene drawing failed" "$dir/home/state/vmf.log" && fail "a window failed to paint"
# Only lists were opened: the start town of map 5 as it was placed.
grep -q "^game: money 3000, buildings 113, road tiles 198$" "$dir/home/state/vmf.log" || fail "the end state differs"
for n in 1 2 3 4 5 6 7 8; do
  same_as "$dir/shots/windows_lists_$n.png" "$golden/windows_lists_$n.png" "$n"
done
finish "pictures as the references"
