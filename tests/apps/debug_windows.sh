#!/bin/sh
# The developer's windows on map 0 played headless: "GAME SCRIPT DIR GOLDEN_DIR LANG". The debug
# menu's three pages, the grid values, the building kinds, the characters, the eight pages of the
# figure gallery and the sprite-grid viewer, each opened by keys; every shot is the reference's
# (VMF_UPDATE_GOLDEN=1 copies them over the references instead).
game="$1" script="$2" dir="$3" golden="$4" lang="$5" label="debug windows ($5)"
. "$(dirname "$0")/game_run.sh"
run_game --lang "$lang" --developer
log="$dir/home/state/vmf.log"
grep -q "menu: new game on map 0 in slot 0" "$log" || fail "the title started no map"
grep -q "scene drawing failed" "$log" && fail "a window failed to paint"
n=1
while [ $n -le 21 ]; do
  same_as "$dir/shots/debug_windows_$n.png" "$golden/debug_windows_${lang}_$n.png" "$n"
  n=$((n + 1))
done
finish "pictures as the references"
