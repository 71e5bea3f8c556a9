#!/bin/sh
# The game's start, twice on one data folder: "GAME SLOT_LIST KEY_FILE SCRIPT DIR GOLDEN LANG". The
# first run creates and saves the settings (store 0 file 0, read back with the slot lister), the
# second loads them; both screenshots are the reference's (VMF_UPDATE_GOLDEN=1 copies the first
# over the reference instead).
game="$1"
slots="$2"
key="$3"
script="$4"
dir="$5"
golden="$6"
lang="$7"
label="boot $7"
. "$(dirname "$0")/game_run.sh"
rm -rf "$dir"
mkdir -p "$dir" || exit 1
SDL_AUDIODRIVER=none
export SDL_AUDIODRIVER
for run in 1 2; do
  "$game" --headless --data-dir "$dir/home" --screenshot-dir "$dir/run$run" --script "$script" --lang "$lang" \
    > "$dir/run$run.txt" 2>&1 || { cat "$dir/run$run.txt"; exit 1; }
  no_swallowed_failure
done
grep -q "settings: created and saved to store 0 file 0" "$dir/run1.txt" || { echo "boot: run 1 made no settings"; exit 1; }
grep -q "settings: loaded from store 0 file 0" "$dir/run2.txt" || { echo "boot: run 2 did not load them"; exit 1; }
"$slots" --key-file "$key" "$dir/home/data/saves" > "$dir/slots.txt" || { cat "$dir/slots.txt"; exit 1; }
grep -q "000  [0-9]* bytes  ok, payload" "$dir/slots.txt" || { echo "boot: no settings file"; cat "$dir/slots.txt"; exit 1; }
if [ "$VMF_UPDATE_GOLDEN" = 1 ]; then
  cp "$dir/run1/boot_shot.png" "$golden" || exit 1
  echo "boot $lang: reference updated"
  exit 0
fi
for run in 1 2; do
  cmp "$dir/run$run/boot_shot.png" "$golden" || { echo "boot $lang: the picture of run $run differs"; exit 1; }
done
echo "boot $lang: settings made, then loaded; pictures as the reference"
