#!/bin/sh
# The status window, the build list and the message window played headless on map 5: "GAME SCRIPT
# DIR GOLDEN_DIR". A new game on map 5 from the title; the research choice opens the build list and a
# kind the town cannot yet afford is refused with its notice; the sub-menu opens the status window,
# whose tabs turn by keys, and a log entry opens as the message window. Every shot is the
# reference's (VMF_UPDATE_GOLDEN=1 copies them over the references instead).
game="$1" script="$2" dir="$3" golden="$4" label="windows status"
. "$(dirname "$0")/game_run.sh"
run_game --lang en
grep -q "menu: new game on map 5 in slot 0" "$dir/home/state/vmf.log" || fail "the title started no game on map 5"
grep -q "scene drawing failed" "$dir/home/state/vmf.log" && fail "a window failed to paint"
for n in 1 2 3 4 5 6 7; do
  same_as "$dir/shots/windows_status_$n.png" "$golden/windows_status_$n.png" "$n"
done
finish "pictures as the references"
