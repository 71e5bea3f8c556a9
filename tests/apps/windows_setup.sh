#!/bin/sh
# The new game's windows and the final evaluation with the opening ceremony, played headless in the
# developer run: "GAME SCRIPT DIR GOLDEN_DIR LANG". The map list, the setup pages with a typed name,
# the evaluation's two pages and the ceremony to its start button; every shot is the reference's
# (VMF_UPDATE_GOLDEN=1 copies them over the references instead).
game="$1" script="$2" dir="$3" golden="$4" lang="$5" label="windows setup ($5)"
. "$(dirname "$0")/game_run.sh"
run_game --lang "$lang" --developer
log="$dir/home/state/vmf.log"
grep -q "menu: new game on map 0 in slot 0" "$log" || fail "the title started no map"
grep -q "scene drawing failed" "$log" && fail "a window failed to paint"
for n in 1 2 3 4 5 6 7 8 9 10 11; do
  same_as "$dir/shots/windows_setup_$n.png" "$golden/windows_setup_${lang}_$n.png" "$n"
done
finish "pictures as the references"
