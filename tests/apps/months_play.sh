#!/bin/sh
# A game played for months on map 0: "GAME SCRIPT DIR GOLDEN_DIR [NEXT_SCRIPT]". From the title a new
# game; buildings from each tab of the build menu, a road line and one of its tiles cleared, the
# windows of a building, a walker, the status, the ledger, the items and the settings opened and
# closed, the overview moving the view; then weeks run while SELECT confirms what opens, and the game
# is saved from the system menu; a NEXT_SCRIPT, when given, is played by a later start on the same data
# folder. The run checks the end state the game reports and compares the main shots with the references
# (VMF_UPDATE_GOLDEN=1 copies them over the references instead; the weekly shots are kept to look at).
game="$1" script="$2" dir="$3" golden="$4" next="$5" label="months play"
. "$(dirname "$0")/game_run.sh"
run_game --check-art --lang en
log="$dir/home/state/vmf.log"
start=$(sed -n 's/.*menu: new game on map 0 in slot 0, week \([0-9]*\), money \([0-9-]*\)$/\1 \2/p' "$log")
[ -n "$start" ] || fail "the title started no game on map 0"
set -- $start
week0=$1 money0=$2
end=$(sed -n 's/^game: week \([0-9]*\), the year.s income \([0-9-]*\) and expense \([0-9-]*\), unfinished buildings \([0-9]*\)$/\1 \2 \3 \4/p' "$dir/run.txt")
[ -n "$end" ] || fail "the run ended without its end state"
set -- $end
week=$1 income=$2 expense=$3 unfinished=$4
money=$(sed -n 's/^game: money \([0-9-]*\),.*/\1/p' "$dir/run.txt")
buildings=$(sed -n 's/^game: money [0-9-]*, buildings \([0-9]*\),.*/\1/p' "$dir/run.txt")
[ $((week - week0)) -ge 12 ] || fail "only $((week - week0)) weeks passed"
[ "$money" -eq $((money0 + income - expense)) ] || fail "money $money is not $money0 + $income - $expense"
[ "$buildings" -eq 13 ] || fail "$buildings buildings stand, not the town's 9 and the 4 placed"
[ "$unfinished" -eq 0 ] || fail "$unfinished buildings are unfinished"
grep -q "menu: game saved" "$log" || fail "the game was not saved"
grep -q "^missing art: 0$" "$dir/run.txt" || fail "pictures missing: $(grep -m 1 'MISSING ART' "$log")"
grep -q "scene drawing failed" "$log" && fail "a window failed to paint"
grep -q "simulation step failed" "$log" && fail "the simulation guard caught a step"
if [ -n "$next" ]; then
  "$game" --headless --data-dir "$dir/home" --screenshot-dir "$dir/shots" --script "$next" --check-art --lang en \
    > "$dir/next.txt" 2>&1 || { cat "$dir/next.txt"; exit 1; }
  no_swallowed_failure
  grep -q "^missing art: 0$" "$dir/next.txt" || fail "pictures missing in the next start"
fi
for shot in "$dir"/shots/months_[0-9]*.png; do
  name=$(basename "$shot" .png)
  same_as "$shot" "$golden/$name.png" "$name"
done
finish "$((week - week0)) weeks, money as the ledger, pictures as the references"
