#!/bin/sh
# The later menu windows on map 0 played headless: "GAME SCRIPT DIR GOLDEN_DIR". The role list of a
# walker's exam, the two-entry sub-menu, the building finder from the status window and the role list
# with its two pages; every shot is the reference's (VMF_UPDATE_GOLDEN=1 copies them over the references
# instead).
game="$1" script="$2" dir="$3" golden="$4" label="windows exam"
. "$(dirname "$0")/game_run.sh"
run_game --lang en
grep -q "menu: new game on map 0 in slot 0" "$dir/home/state/vmf.log" || fail "the title started no map"
grep -q "scene drawing failed" "$dir/home/state/vmf.log" && fail "a window failed to paint"
for n in 1 2 3 4 5; do
  same_as "$dir/shots/windows_exam_$n.png" "$golden/windows_exam_$n.png" "$n"
done
finish "pictures as the references"
