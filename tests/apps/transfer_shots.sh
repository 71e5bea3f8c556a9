#!/bin/sh
# The transfer page and module D's status box over the debug host: "GAME FIXTURES DIR GOLDEN_DIR".
# The shots are the references' (VMF_UPDATE_GOLDEN=1 copies them over the references).
game="$1"
fixtures="$2"
dir="$3"
golden="$4"
label="transfer shots"
. "$(dirname "$0")/game_run.sh"
rm -rf "$dir"
mkdir -p "$dir" || exit 1
SDL_AUDIODRIVER=none
export SDL_AUDIODRIVER
for run in page:2 status:1; do
  name=${run%%:*}
  mode=${run#*:}
  rm -rf "$dir/home"
  "$game" --headless --lang en --data-dir "$dir/home" --screenshot-dir "$dir" --open "transfer:$mode" \
    --script "$fixtures/transfer_${name}_run.txt" > "$dir/run.txt" 2>&1 || fail "the $name run failed"
  no_swallowed_failure
done
for shot in transfer_page transfer_page_enter transfer_status; do
  if [ "$VMF_UPDATE_GOLDEN" = 1 ]; then
    cp "$dir/$shot.png" "$golden/$shot.png" || exit 1
  else
    cmp "$dir/$shot.png" "$golden/$shot.png" || fail "$shot differs from its reference"
  fi
done
echo "transfer shots: the pictures as the references"
