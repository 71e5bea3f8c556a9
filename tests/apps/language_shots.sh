#!/bin/sh
# The developer shell's text entry in each language (the busy label is the boot's, game_boot.sh): "GAME SCRIPT DIR GOLDEN_DIR LANG...".
# Each language's headless screenshots must equal the references <name>_<lang>.png
# (VMF_UPDATE_GOLDEN=1 copies them over the references instead).
game="$1"
script="$2"
dir="$3"
golden="$4"
shift 4
label="language shots"
. "$(dirname "$0")/game_run.sh"
SDL_AUDIODRIVER=none
export SDL_AUDIODRIVER
for lang in "$@"; do
  out="$dir/$lang"
  rm -rf "$out"
  mkdir -p "$out" || exit 1
  "$game" --headless --lang "$lang" --kit-gallery 0 --data-dir "$out/home" --screenshot-dir "$out" --script "$script" || exit 1
  no_swallowed_failure "$out/home"
  for shot in text_entry; do
    if [ "$VMF_UPDATE_GOLDEN" = 1 ]; then
      cp "$out/$shot.png" "$golden/${shot}_$lang.png" || exit 1
    else
      cmp "$out/$shot.png" "$golden/${shot}_$lang.png" || { echo "language shots: $shot in $lang differs"; exit 1; }
    fi
  done
done
echo "language shots: pictures as the references"
