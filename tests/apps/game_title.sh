#!/bin/sh
# The start-up title on a fresh data folder: "GAME SCRIPT DIR GOLDEN_DIR LANG". The log shows the
# boot states 0, 2 and 5 in order, every archive loaded and the full count, the switch to the
# title and its music; the shots at frames 1, 10 and 15 and the language list opened from the
# title's indicator are the references' (VMF_UPDATE_GOLDEN=1 copies them over the references instead).
game="$1" script="$2" dir="$3" golden="$4" lang="$5" label="title $5"
. "$(dirname "$0")/game_run.sh"
run_game --lang "$lang"
order=$(grep -E "^boot: state|^boot: to the title" "$dir/run.txt" | tr '\n' '|')
[ "$order" = "boot: state 0|boot: state 2|boot: state 5|boot: to the title|" ] || fail "states out of order: $order"
for pack in glyph pack03 pack04 pack05 pack06 pack07 pack08 pack09 pack10 pack11 pack12 pack13 sound; do
  grep -q "^game pack $pack.vpk: .*loaded on a worker" "$dir/run.txt" || fail "$pack.vpk not loaded"
done
grep -q "^boot: resources loaded, 210 of 210" "$dir/run.txt" || fail "no full progress count"
grep -q "^audio start title_intro.wav" "$dir/run.txt" || fail "the title played no music"
for frame in 1 10 15 language; do
  same_as "$dir/shots/boot_title_$frame.png" "$golden/boot_title_${lang}_$frame.png" "of frame $frame"
done
finish "states, packs and pictures as the reference"
