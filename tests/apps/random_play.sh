#!/bin/sh
# The game under random input: "GAME GENERATOR DIR SEED FRAMES". The generator writes the seed's
# script, the game plays it headless from the title; the run must end on its own, draw no missing
# picture, and log no failed paint or dropped simulation step. When the input quits the game (the
# title's quit question, the in-game quit), the game starts again on the same data folder with the
# rest of the script, so the seed plays all the frames asked; a run that ends early without such a
# quit is a failure. The closing line gives the frames played, the starts and the scenes reached.
# A run that exits with a failure (a crash or storage dialog closes the game with exit 1) fails too.
# A failure names the seed and the frame and keeps the script of the start that failed and a copy of
# the data folder as that start found it; the replay line plays them on a fresh copy of that folder
# (--data-dir, --lang), never on the player's own saves.
game="$1" generator="$2" dir="$3" seed="$4" frames="$5" label="random play, seed $4"
full="$dir.script.txt"
mkdir -p "$(dirname "$dir")" || exit 1
"$generator" --seed "$seed" --frames "$frames" --out "$full" || { echo "$label: no script written"; exit 1; }
. "$(dirname "$0")/game_run.sh"
log="$dir/home/state/vmf.log"
at_frame() { grep -o "frame [0-9]*" "$dir/run.txt" | tail -n 1; }

# One start on the data folder the earlier starts left (a new one for the first), kept first as it
# is for the replay; the game's exit status is left in $code.
play() {
  rm -rf "$dir/before" && cp -a "$dir/home" "$dir/before" || exit 1
  replay="replay: rm -rf $dir/replay && cp -a $dir/before $dir/replay &&"
  replay="$replay $game --headless --check-art --lang en --data-dir $dir/replay --script $script"
  code=0
  "$game" --headless --data-dir "$dir/home" --screenshot-dir "$dir/shots" --script "$script" --check-art --lang en \
    > "$dir/run.txt" 2>&1 || code=$?
}

# The script's settings and the frame commands after frame $1, moved $1 frames earlier.
rest_of() {
  awk -v cut="$1" '$1 !~ /^[0-9]+$/ { print; next } $1 > cut { $1 = $1 - cut; print }' "$2"
}

script="$full"
played=0 starts=0 quits="" scenes=""
rm -rf "$dir"
mkdir -p "$dir/home" || exit 1
SDL_AUDIODRIVER=none
export SDL_AUDIODRIVER
while :; do
  starts=$((starts + 1))
  play
  [ "$code" = 0 ] || fail "the game ended with exit $code by $(at_frame) ($(grep -m 1 '^vmf_game: ' "$dir/run.txt")); $replay"
  no_swallowed_failure "$dir/home" "by $(at_frame); $replay"
  grep -q "^missing art: 0$" "$dir/run.txt" ||
    fail "pictures missing ($(grep -m 1 'MISSING ART' "$log")) by $(at_frame); $replay"
  ran=$(sed -n 's/^done: \([0-9]*\) frames$/\1/p' "$dir/run.txt")
  [ -n "$ran" ] && grep -q "^shutdown:" "$dir/run.txt" || fail "the run did not end; $replay"
  played=$((played + ran))
  for s in $(sed -n 's/^scenes: //p' "$dir/run.txt" | tr -d ','); do
    case " $scenes " in *" $s "*) ;; *) scenes="${scenes:+$scenes }$s" ;; esac
  done
  last=$(awk '$1 ~ /^[0-9]+$/ { n = $1 } END { print n + 0 }' "$script")
  [ "$ran" -lt "$last" ] || break
  # Ended before its script did: only a quit the input asked for may do that.
  grep -q "title: quit\|menu: quit" "$log" || fail "the run ended at frame $ran without a quit; $replay"
  quits="${quits:+$quits, }$played"
  next="$dir.script.$((starts + 1)).txt"
  rest_of "$ran" "$script" > "$next" || exit 1
  script="$next"
done
[ "$played" -ge "$frames" ] || fail "played $played of $frames frames"
case "$quits" in *,*) at="frames $quits" ;; *) at="frame $quits" ;; esac
echo "$label: $played frames played in $starts start(s)${quits:+ (the input quit at $at)}, no failure;" \
  "scenes reached: $(echo "$scenes" | sed 's/ /, /g')"
