#!/bin/sh
# The developer shell's name entry on the plugin's panel: "GAME SCRIPT DIR GOLDEN_DIR". The run
# log shows the accepted name with its end mark; the shots of the panel, of the alert over it and
# of the mended name are the references' (VMF_UPDATE_GOLDEN=1 copies them over the references).
game="$1"
script="$2"
dir="$3"
golden="$4"
label="name entry"
. "$(dirname "$0")/game_run.sh"
rm -rf "$dir"
mkdir -p "$dir" || exit 1
SDL_AUDIODRIVER=none
export SDL_AUDIODRIVER
"$game" --headless --lang en --kit-gallery 0 --data-dir "$dir/home" --screenshot-dir "$dir" --script "$script" \
  > "$dir/run.txt" 2>&1 || { cat "$dir/run.txt"; exit 1; }
no_swallowed_failure
grep -q "$(printf 'text entry: "OakTown\b"')" "$dir/run.txt" || fail "no accepted name"
for shot in name_entry name_entry_alert name_entry_fixed; do
  if [ "$VMF_UPDATE_GOLDEN" = 1 ]; then
    cp "$dir/$shot.png" "$golden/$shot.png" || exit 1
  else
    cmp "$dir/$shot.png" "$golden/$shot.png" || fail "$shot differs from its reference"
  fi
done
# Keys faster than the frames: each reaches the field, in order.
fast="$(dirname "$script")/name_entry_fast_keys_run.txt"
"$game" --headless --lang en --kit-gallery 0 --data-dir "$dir/fast_home" --script "$fast" > "$dir/fast.txt" 2>&1 ||
  { cat "$dir/fast.txt"; exit 1; }
no_swallowed_failure "$dir/fast_home"
grep -q "$(printf 'text entry: "Oak\b"')" "$dir/fast.txt" || { cat "$dir/fast.txt"; fail "nine fast BackSpaces did not take nine letters"; }
echo "name entry: the name and the pictures as the references"
