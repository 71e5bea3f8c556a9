#!/bin/sh
# Every side-bar entry and every build-menu tab tapped on map 0, headless: "GAME SCRIPT DIR GOLDEN_DIR".
# Each entry's tap opens what it leads to and each tab's tap turns the tab in its flash; every shot
# is the reference's (VMF_UPDATE_GOLDEN=1 copies them over the references instead), and no drawing
# failure is caught on the way (the shared run step checks the log).
game="$1" script="$2" dir="$3" golden="$4" label="side bar taps"
. "$(dirname "$0")/game_run.sh"
run_game --lang en
grep -q "menu: new game on map 0 in slot 0" "$dir/home/state/vmf.log" || fail "the title started no map"
for n in 1 2 3 4 5 6 7 8; do
  same_as "$dir/shots/side_bar_taps_$n.png" "$golden/side_bar_taps_$n.png" "$n"
done
finish "pictures as the references"
