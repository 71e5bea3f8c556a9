#!/bin/sh
# What a quit in the middle of a month keeps: "GAME QUIT_SCRIPT AUTO_SCRIPT MANUAL_SCRIPT DIR".
# The first start saves a new game by hand at week 12, plays past the month start of week 16 and
# quits at a later week of that month; the second start continues the automatic save, which holds
# the month start; the third continues the manual save, which holds week 12. Nothing after the
# month start is kept.
game="$1" quit="$2" auto="$3" manual="$4" dir="$5" label="quit keeps"
script="$quit"
. "$(dirname "$0")/game_run.sh"
log="$dir/home/state/vmf.log"

# A later start on the same folder; its output goes to $dir/run.txt as the first one's did.
run_again() {
  "$game" --headless --data-dir "$dir/home" --screenshot-dir "$dir/shots" --script "$1" --lang en \
    > "$dir/run.txt" 2>&1 || { cat "$dir/run.txt"; exit 1; }
  no_swallowed_failure
}

run_game --lang en
grep -q "menu: game saved" "$log" || fail "the first start did not save by hand"
week=$(sed -n 's/^game: week \([0-9]*\),.*/\1/p' "$dir/run.txt")
[ -n "$week" ] || fail "the first start ended without its game line"
# Quit in the month that began at week 16, not at its start.
[ "$week" -gt 16 ] && [ "$week" -lt 20 ] || fail "the quit came at week $week, not inside the month of week 16"

run_again "$auto"
grep -q "title: continued slot 0 row 0, week 16, money [0-9]*$" "$log" ||
  fail "the automatic save was not the month start ($(grep 'title: continued' "$log"))"
run_again "$manual"
grep -q "title: continued slot 0 row 1, week 12, money 3000$" "$log" ||
  fail "the manual save was not the one made at week 12 ($(grep 'title: continued' "$log"))"
finish "quit at week $week; the automatic save kept week 16 and the manual save week 12"
