#!/bin/sh
# The message, question and sub-menu windows on map 5 played headless: "GAME SCRIPT DIR GOLDEN_DIR".
# The main menu's message window, the sub-menu and the quit question answered "No"; every shot is
# the reference's (VMF_UPDATE_GOLDEN=1 copies them over the references instead).
game="$1" script="$2" dir="$3" golden="$4" label="windows result"
. "$(dirname "$0")/game_run.sh"
run_game --lang en
grep -q "menu: new game on map 5 in slot 0" "$dir/home/state/vmf.log" || fail "the title started no game on map 5"
grep -q "main menu opened" "$dir/home/state/vmf.log" || fail "the left soft key opened no main menu"
grep -q "scene drawing failed" "$dir/home/state/vmf.log" && fail "a window failed to paint"
# "No" leaves the game running to the script's end.
grep -q "^shutdown: 296 updates" "$dir/home/state/vmf.log" || fail "the game did not run to the end"
for n in 1 2 3 4 5; do
  same_as "$dir/shots/windows_result_$n.png" "$golden/windows_result_$n.png" "$n"
done
finish "pictures as the references"
