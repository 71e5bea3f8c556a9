#!/bin/sh
# The developer run on map 0 played headless: "GAME SCRIPT DIR GOLDEN_DIR LANG". The debug menu
# opened by its key, a page turned, the money cheat applied, the building-kind viewer, and the
# debug value scene pushed with F4 and edited; every shot is the reference's (VMF_UPDATE_GOLDEN=1
# copies them over the references instead) and the cheat's money is logged.
game="$1" script="$2" dir="$3" golden="$4" lang="$5" label="debug play ($5)"
. "$(dirname "$0")/game_run.sh"
run_game --lang "$lang" --developer
log="$dir/home/state/vmf.log"
grep -q "menu: new game on map 0 in slot 0" "$log" || fail "the title started no map"
grep -q "scene drawing failed" "$log" && fail "a window failed to paint"
# Cheat 0 adds 50000 to the start town's 3000; the scene was pushed by F4; nothing else changed.
grep -q "debug: cheat 0, money 53000$" "$log" || fail "the cheat's money is not logged"
grep -q "^developer: debug value scene$" "$log" || fail "F4 pushed no debug value scene"
grep -q "^game: money 53000, buildings 9, road tiles 46$" "$log" || fail "the end state differs"
for n in 1 2 3 4 5 6 7; do
  same_as "$dir/shots/debug_play_$n.png" "$golden/debug_play_${lang}_$n.png" "$n"
done
finish "pictures as the references"
