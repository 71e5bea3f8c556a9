#!/bin/sh
# The town's share-out played by keys (fixtures/share_out_run.txt): "GAME SCRIPT DIR GOLDEN_DIR LANG".
# OK with every point still free is refused by a notice that tells how to give them out and returns
# to the window; once given out, OK pays. The shots are the references' (VMF_UPDATE_GOLDEN=1 copies
# them over the references instead).
game="$1" script="$2" dir="$3" golden="$4" lang="$5" label="share out ($5)"
. "$(dirname "$0")/game_run.sh"
run_game --lang "$lang" --developer
log="$dir/home/state/vmf.log"
grep -q "menu: new game on map 0 in slot 0" "$log" || fail "the title started no map"
grep -q "scene drawing failed" "$log" && fail "a window failed to paint"
for n in 1 2 3 4; do
  same_as "$dir/shots/share_out_$n.png" "$golden/share_out_${lang}_$n.png" "$n"
done
finish "pictures as the references"
