#!/bin/sh
# The economy windows on map 0 played headless: "GAME SCRIPT DIR GOLDEN_DIR LANG". The square bought and
# placed, the ledger opened from the status window's first line and stepped through its three periods,
# the photo gallery from the options menu and its second page, and the plan cards from the two-entry
# menu; every shot is the reference's (VMF_UPDATE_GOLDEN=1 copies them over the references instead)
# and the end state is logged.
game="$1" script="$2" dir="$3" golden="$4" lang="$5" label="windows economy ($5)"
. "$(dirname "$0")/game_run.sh"
run_game --lang "$lang"
log="$dir/home/state/vmf.log"
grep -q "menu: new game on map 0 in slot 0" "$log" || fail "the title started no map"
grep -q "scene drawing failed" "$log" && fail "a window failed to paint"
# The square bought: the start town's 3000 less 60, one building more; the windows changed nothing.
grep -q "^game: money 2940, buildings 10, road tiles 46$" "$log" || fail "the end state differs"
for n in 1 2 3 4 5 6 7; do
  same_as "$dir/shots/windows_economy_$n.png" "$golden/windows_economy_${lang}_$n.png" "$n"
done
finish "pictures as the references"
