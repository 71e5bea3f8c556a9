#!/bin/sh
# A damaged or missing settings file never locks the player out of intact saves:
#   "GAME SAVE_SCRIPT RESUME_SCRIPT DIR LANG"
# The first start saves a game in slot 0 and quits. Then, for each damage to the settings file
# (saves/vmf/0000 of the data folder), a start on a copy of that folder sets the file aside, tells
# the player, rebuilds the settings from the game files and continues the save with its money.
game="$1" save="$2" resume="$3" dir="$4" lang="$5" label="settings damage $5"
script="$save"
. "$(dirname "$0")/game_run.sh"

run_game --lang "$lang"
money=$(sed -n 's/^game: money \([0-9-]*\),.*/\1/p' "$dir/run.txt")
[ -n "$money" ] || fail "the saving run ended without its game line"
settings="saves/vmf/0000"
size=$(wc -c < "$dir/home/data/$settings")

# "flip FILE AT": one bit of the byte at AT changed in place.
flip() {
  b=$(od -An -tu1 -j "$2" -N1 "$1" | tr -d ' ')
  printf "$(printf '\\%03o' $((b ^ 4)))" | dd of="$1" bs=1 seek="$2" conv=notrunc 2>/dev/null
}
# "noise FILE COUNT": that many bytes of a fixed pseudo-random sequence.
noise() {
  awk -v n="$2" 'BEGIN { srand(7); for (i = 0; i < n; i++) printf "%c", int(rand() * 255) + 1 }' > "$1"
}
damage() {
  f="$1"
  case "$2" in
    emptied) : > "$f" ;;
    cut-to-header) head -c 4 "$f" > "$f.x" && mv "$f.x" "$f" ;;
    cut-in-half) head -c $((size / 2)) "$f" > "$f.x" && mv "$f.x" "$f" ;;
    cut-last-byte) head -c $((size - 1)) "$f" > "$f.x" && mv "$f.x" "$f" ;;
    flipped-header) flip "$f" 0 ;;
    flipped-middle) flip "$f" $((size / 2)) ;;
    flipped-last) flip "$f" $((size - 1)) ;;
    random-bytes) noise "$f" "$size" ;;
    random-large) noise "$f" 300000 ;;
    folder) rm "$f" && mkdir -p "$f/inside" ;;
    fifo) rm "$f" && mkfifo "$f" ;;
    link-to-dev-zero) rm "$f" && ln -s /dev/zero "$f" ;;
    removed) rm "$f" ;;
  esac
}

for kind in emptied cut-to-header cut-in-half cut-last-byte flipped-header flipped-middle flipped-last \
            random-bytes random-large folder fifo link-to-dev-zero removed; do
  case_dir="$dir/$kind"
  rm -rf "$case_dir"
  mkdir -p "$case_dir"
  cp -a "$dir/home" "$case_dir/home"
  rm -f "$case_dir/home/state/vmf.log"
  damage "$case_dir/home/data/$settings" "$kind"
  "$game" --headless --data-dir "$case_dir/home" --screenshot-dir "$case_dir/shots" --script "$resume" \
    --lang "$lang" > "$case_dir/run.txt" 2>&1 || { cat "$case_dir/run.txt"; fail "$kind: the start failed"; }
  no_swallowed_failure "$case_dir/home"
  log="$case_dir/home/state/vmf.log"
  grep -q "title: continued slot 0 row 1, week 12, money $money\$" "$log" ||
    { cat "$case_dir/run.txt"; fail "$kind: the save was not continued with money $money"; }
  grep -q "^settings: rebuilt and saved to store 0 file 0" "$case_dir/run.txt" || fail "$kind: the settings were not rebuilt"
  [ -f "$case_dir/home/data/$settings" ] || fail "$kind: no settings file was written"
  if [ "$kind" != removed ]; then
    [ -e "$case_dir/home/data/$settings.corrupt" ] || [ -L "$case_dir/home/data/$settings.corrupt" ] ||
      fail "$kind: the damaged file was not set aside"
  fi
  [ -f "$case_dir/shots/settings_notice.png" ] || fail "$kind: the notice was not shown"
  # The rebuild reserves no new generations: the game files keep theirs.
  [ ! -e "$case_dir/home/data/saves/vmf/0005" ] || fail "$kind: the rebuild reserved new save files"
done
echo "$label: 13 damages set aside, the settings rebuilt and the save continued"
