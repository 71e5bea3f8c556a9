#!/bin/sh
# The map's save message after a building window on map 0 (fixtures/building_window_return_run.txt):
# "GAME SCRIPT DIR". Closing the message leads back to the map, whose left soft key saves again;
# the run ends as the script does, with exit 0 and no crash dialog.
game="$1" script="$2" dir="$3" label="building window return"
. "$(dirname "$0")/game_run.sh"
run_game --lang en
log="$dir/home/state/vmf.log"
grep -q "menu: new game on map 0 in slot 0" "$log" || fail "the title started no map"
grep -q "Something went wrong" "$dir/run.txt" && fail "the game closed on a failure"
[ "$(grep -c "main menu opened" "$log")" = 2 ] || fail "the second left soft key did not save from the map"
echo "$label: back on the map, saved twice"
