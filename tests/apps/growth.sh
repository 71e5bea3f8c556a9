#!/bin/sh
# A town grows when the guide is followed: "GAME SCRIPT DIR LANG". The script (growth_mapN_run.txt)
# plays a new game by taps and keys for two years. Its first three months are played alone first,
# up to week 24: by then a newcomer must have moved into a home lot (more residents than the two a
# new game starts with). The whole run then ends in the second year of the ledger (weeks 60 to 107)
# with that year's income above its expense. Both figures are printed.
game="$1" script="$2" dir="$3" lang="$4" label="growth ($(basename "$2" _run.txt), $4)"
. "$(dirname "$0")/game_run.sh"
whole="$script"
script="$dir.month3.txt"
mkdir -p "$(dirname "$script")" || exit 1
awk '!/^[0-9]/ || $1 < 3900 { print } END { print "3900 quit" }' "$whole" > "$script" || exit 1
run_game --check-art --lang "$lang"
set -- $(sed -n 's/^game: residents \([0-9]*\), home lots \([0-9]*\)$/\1 \2/p' "$dir/run.txt")
residents=$1
week=$(sed -n 's/^game: week \([0-9]*\),.*/\1/p' "$dir/run.txt")
[ -n "$residents" ] && [ -n "$week" ] || fail "the first months ended without their end state"
[ "$week" -le 24 ] || fail "the first part ran to week $week, past the third month"
[ "$residents" -gt 2 ] || fail "no newcomer by week $week: $residents residents"
first="by week $week $residents residents"
script="$whole"
run_game --check-art --lang "$lang"
grep -q "^missing art: 0$" "$dir/run.txt" || fail "pictures missing: $(grep -m 1 'MISSING ART' "$dir/home/state/vmf.log")"
set -- $(sed -n 's/^game: week \([0-9]*\), the year.s income \([0-9-]*\) and expense \([0-9-]*\),.*/\1 \2 \3/p' "$dir/run.txt")
[ $# -eq 3 ] || fail "the run ended without its end state"
week=$1 net=$(($2 - $3))
[ "$week" -ge 96 ] && [ "$week" -le 107 ] || fail "the run ended in week $week, not late in the second year"
[ "$net" -gt 0 ] || fail "the second year's net is $net (income $2, expense $3)"
residents=$(sed -n 's/^game: residents \([0-9]*\),.*/\1/p' "$dir/run.txt")
finish "$first; year 2 to week $week: income $2, expense $3, net +$net, $residents residents"
