#!/bin/sh
# The start-up logo over the title: "GAME SCRIPT DIR GOLDEN_DIR". The shots in the fade-in, the
# hold and the fade-out, and the title after the logo closed, are the references'
# (VMF_UPDATE_GOLDEN=1 copies them over the references instead).
game="$1" script="$2" dir="$3" golden="$4" label="start-up logo"
. "$(dirname "$0")/game_run.sh"
run_game --lang en --open start-up-logo
for shot in logo_fade_in logo_hold logo_fade_out logo_title; do
  same_as "$dir/shots/$shot.png" "$golden/$shot.png" "$shot"
done
finish "fade-in, hold, fade-out and the title as the references"
