#!/bin/sh
# Texts in tight boxes played by taps and keys (fixtures/tight_texts_run.txt): "GAME SCRIPT DIR
# GOLDEN_DIR LANG". The money plate over a house, the status window, a sites list and the notice that
# no item can be used; the shots are the references' (VMF_UPDATE_GOLDEN=1 copies them over the
# references instead). text_bounds.cmake checks the same frames' text bounds.
game="$1" script="$2" dir="$3" golden="$4" lang="$5" label="tight texts ($5)"
. "$(dirname "$0")/game_run.sh"
run_game --lang "$lang"
grep -q "menu: new game on map 0 in slot 0" "$dir/home/state/vmf.log" || fail "the title started no map"
for n in 1 2 3 4; do
  same_as "$dir/shots/tight_texts_$n.png" "$golden/tight_texts_${lang}_$n.png" "$n"
done
finish "pictures as the references"
