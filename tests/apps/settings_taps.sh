#!/bin/sh
# The settings window worked by taps on each row (fixtures/settings_taps_run.txt): "GAME SCRIPT DIR
# GOLDEN_DIR". Every shot is the reference's (VMF_UPDATE_GOLDEN=1 copies them over the references
# instead).
game="$1" script="$2" dir="$3" golden="$4" label="settings taps"
. "$(dirname "$0")/game_run.sh"
run_game --lang en
grep -q "menu: new game on map 0 in slot 0" "$dir/home/state/vmf.log" || fail "the title started no map"
for n in 1 2 3 4; do
  same_as "$dir/shots/settings_taps_$n.png" "$golden/settings_taps_$n.png" "$n"
done
finish "pictures as the references"
