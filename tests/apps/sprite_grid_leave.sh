#!/bin/sh
# The developer's sprite grid left over a running game, headless: "GAME SCRIPT DIR GOLDEN_DIR". The
# grid, the map it returns to and the side bar opened after it; every shot is the reference's
# (VMF_UPDATE_GOLDEN=1 copies them over the references instead).
game="$1" script="$2" dir="$3" golden="$4" label="sprite grid leave"
. "$(dirname "$0")/game_run.sh"
run_game --lang en --developer
grep -q "menu: new game on map 0 in slot 0" "$dir/home/state/vmf.log" || fail "the title started no map"
for n in 1 2 3; do
  same_as "$dir/shots/sprite_grid_leave_$n.png" "$golden/sprite_grid_leave_$n.png" "$n"
done
finish "pictures as the references"
