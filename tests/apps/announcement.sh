#!/bin/sh
# The announcement scene opened over the title: "GAME SCRIPT DIR GOLDEN_DIR LANG". The run must end
# with the scene closed by its button; the shots during and after the reveal and after the close
# are the references' (VMF_UPDATE_GOLDEN=1 copies them over the references).
game="$1"
script="$2"
dir="$3"
golden="$4"
lang="$5"
rm -rf "$dir"
mkdir -p "$dir" || exit 1
SDL_AUDIODRIVER=none
export SDL_AUDIODRIVER
"$game" --headless --lang "$lang" --open announcement --data-dir "$dir/home" --screenshot-dir "$dir" \
  --script "$script" > "$dir/run.txt" 2>&1 || { cat "$dir/run.txt"; exit 1; }
fail() { echo "announcement: $1"; cat "$dir/run.txt"; exit 1; }
for shot in announcement_reveal announcement_revealed announcement_closed; do
  [ -f "$dir/$shot.png" ] || fail "no $shot.png"
  if [ "$VMF_UPDATE_GOLDEN" = 1 ]; then
    cp "$dir/$shot.png" "$golden/${shot}_$lang.png" || exit 1
  else
    cmp "$dir/$shot.png" "$golden/${shot}_$lang.png" || fail "$shot differs from its reference"
  fi
done
echo "announcement: revealed, closed by its button; pictures as the references"
