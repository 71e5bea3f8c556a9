#!/bin/sh
# Three starts on one data folder: "GAME SAVE_SCRIPT CONTINUE_SCRIPT DELETE_SCRIPT DIR GOLDEN_DIR LANG".
# The first starts a new game, saves it from the system menu and quits through message 150 (exit
# 0); the second shows the save in the position window and continues it with the saved money and
# week; the third shows the attract display and deletes the save, leaving its row empty. The shots
# are the references' (VMF_UPDATE_GOLDEN=1 copies them over the references instead).
game="$1" save="$2" resume="$3" delete="$4" dir="$5" golden="$6" lang="$7" label="continue $7"
script="$save"
. "$(dirname "$0")/game_run.sh"
log="$dir/home/state/vmf.log"

# A later start on the same folder; its output goes to $dir/run.txt as the first one's did.
run_again() {
  "$game" --headless --data-dir "$dir/home" --screenshot-dir "$dir/shots" --script "$1" --lang "$lang" \
    > "$dir/run.txt" 2>&1 || { cat "$dir/run.txt"; exit 1; }
  no_swallowed_failure
}

run_game --lang "$lang"
for line in "menu: new game on map 0 in slot 0" "menu: game saved" "menu: quit"; do
  grep -q "$line" "$log" || fail "no \"$line\" in the first run"
done
money=$(sed -n 's/^game: money \([0-9-]*\),.*/\1/p' "$dir/run.txt")
[ -n "$money" ] || fail "the first run ended without its game line"

run_again "$resume"
grep -q "title: continued slot 0 row 1, week 12, money $money\$" "$log" || fail "the save was not continued with money $money"

run_again "$delete"
grep -q "title: deleted slot 0 row 1" "$log" || fail "the save was not deleted"

for shot in save_system_menu save_message save_quit_row continue_positions continue_choice continue_map \
            title_attract delete_question delete_done; do
  same_as "$dir/shots/$shot.png" "$golden/${shot}_$lang.png" "$shot"
done
finish "saved, continued and deleted; pictures as the reference"
