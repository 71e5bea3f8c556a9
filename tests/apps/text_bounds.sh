#!/bin/sh
# Texts inside their windows: "GAME SCRIPT DIR LANG [OPTION...]". The run's script is played with a
# draw log beside each of its screenshots; every logged text must lie inside the window it is drawn
# in (the screen when none) and clear of the other texts of that window (text_bounds.awk), and no
# picture may be missing. Further options go to the game.
game="$1" script="$2" dir="$3" lang="$4" label="text bounds ($4)"
shift 4
. "$(dirname "$0")/game_run.sh"
played="$dir.script.txt"
mkdir -p "$(dirname "$played")" || exit 1
awk '{ print } $2 == "screenshot" { f = $3; sub(/\.png$/, ".draw.txt", f); print $1 " drawlog " f }' "$script" > "$played" ||
  exit 1
script="$played"
run_game --check-art --lang "$lang" "$@"
grep -q "^missing art: 0$" "$dir/run.txt" || fail "pictures missing: $(grep -m 1 'MISSING ART' "$dir/home/state/vmf.log")"
set -- $(sed -n 's/^screen \([0-9]*\) \([0-9]*\)$/\1 \2/p' "$played")
[ $# -eq 2 ] || fail "the script sets no screen size"
logs=$(ls "$dir"/shots/*.draw.txt 2>/dev/null)
[ -n "$logs" ] || fail "no frame was logged"
grep -q "^Bounds text" $logs || fail "the logs hold no text"
faults=$(awk -v W="$1" -v H="$2" -f "$(dirname "$0")/text_bounds.awk" $logs)
[ -z "$faults" ] || { echo "$label: texts out of place"; echo "$faults"; exit 1; }
echo "$label: $(echo $logs | wc -w) frames, every text inside its window"
