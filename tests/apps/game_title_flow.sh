#!/bin/sh
# The title and a new game on a fresh data folder: "GAME SCRIPT DIR GOLDEN_DIR LANG". The log shows
# the new game started on map 0; the shots are the references' (VMF_UPDATE_GOLDEN=1 copies them over
# the references instead).
game="$1" script="$2" dir="$3" golden="$4" lang="$5" label="title flow $5"
. "$(dirname "$0")/game_run.sh"
run_game --lang "$lang"
grep -q "menu: new game on map 0 in slot 0" "$dir/home/state/vmf.log" || fail "no new game started"
for shot in title_flash title_intro title_landed title_menu title_positions title_maps title_names title_name_typed title_params; do
  same_as "$dir/shots/$shot.png" "$golden/${shot}_$lang.png" "$shot"
done
finish "new game started; pictures as the reference"
