#!/bin/sh
# The game under random input: "GAME GENERATOR DIR SEED FRAMES". The generator writes the seed's
# script, the game plays it headless from the title; the run must end on its own, draw no missing
# picture, and log no failed paint or dropped simulation step. A failure names the seed and the
# frame and keeps the script, so the same run replays with --script.
game="$1" generator="$2" dir="$3" seed="$4" frames="$5" label="random play, seed $4"
script="$dir.script.txt"
mkdir -p "$(dirname "$dir")" || exit 1
"$generator" --seed "$seed" --frames "$frames" --out "$script" || { echo "$label: no script written"; exit 1; }
. "$(dirname "$0")/game_run.sh"
at_frame() { grep -o "frame [0-9]*" "$dir/run.txt" | tail -n 1; }
replay="replay: $game --headless --check-art --script $script"
run_game --check-art --lang en || exit 1
grep -q "^missing art: 0$" "$dir/run.txt" ||
  fail "pictures missing ($(grep -m 1 'MISSING ART' "$dir/home/state/vmf.log")) by $(at_frame); $replay"
grep -q "scene drawing failed" "$dir/home/state/vmf.log" && fail "a window failed to paint by $(at_frame); $replay"
grep -q "simulation step failed" "$dir/home/state/vmf.log" && fail "the simulation guard caught a step; $replay"
grep -q "^done: $frames frames" "$dir/run.txt" || grep -q "^shutdown:" "$dir/run.txt" ||
  fail "the run did not end; $replay"
echo "$label: $frames frames, no failure"
