#!/bin/sh
# The status window played headless on map 5: "GAME SCRIPT DIR GOLDEN_DIR". A new game on map 5
# from the title; the sub-menu opens the status window, whose tabs turn by keys. Every shot is the
# reference's (VMF_UPDATE_GOLDEN=1 copies them over the references instead).
game="$1" script="$2" dir="$3" golden="$4" label="windows status"
. "$(dirname "$0")/game_run.sh"
run_game --lang en
grep -q "menu: new game on map 5 in slot 0" "$dir/home/state/vmf.log" || fail "the title started no game on map 5"
grep -q "scene drawing failed" "$dir/home/state/vmf.log" && fail "a window failed to paint"
for n in 1 2 3; do
  same_as "$dir/shots/windows_status_$n.png" "$golden/windows_status_$n.png" "$n"
done
finish "pictures as the references"
