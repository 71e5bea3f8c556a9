#!/bin/sh
# The building detail window on map 5 played headless: "GAME SCRIPT DIR GOLDEN_DIR". A new game on the
# title's sixth map, a tap on a building opens its detail window, the arrows page through it and the
# right soft key closes it; every shot is the reference's (VMF_UPDATE_GOLDEN=1 copies them over the
# references instead).
game="$1" script="$2" dir="$3" golden="$4" label="building window"
. "$(dirname "$0")/game_run.sh"
run_game --lang en
grep -q "menu: new game on map 5 in slot 0" "$dir/home/state/vmf.log" || fail "the title started no game on map 5"
grep -q "scene drawing failed" "$dir/home/state/vmf.log" && fail "a window failed to paint"
for n in 1 2 3 4 5; do
  same_as "$dir/shots/windows_building_$n.png" "$golden/windows_building_$n.png" "$n"
done
finish "pictures as the references"
