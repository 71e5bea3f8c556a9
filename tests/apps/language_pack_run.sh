#!/bin/sh
# The language packs' scene against the loopback server: "GAME SERVER SCRIPT DIR GOLDEN_DIR". The
# script's @URL@ becomes the server's address; the panels before the download must equal their
# references (VMF_UPDATE_GOLDEN=1 copies them over instead), the server must
# have served the sample pack, and applying it asks its usage question. The server holds the pack
# back for a moment so that the busy scene's first frames are seen.
game="$1" server="$2" script="$3" dir="$4" golden="$5" label="language pack run"
. "$(dirname "$0")/game_run.sh"
rm -rf "$dir"
mkdir -p "$dir" || exit 1
. "$(dirname "$0")/game_server_run.sh"
echo "/lang/packs/* 1 hold 150" > "$dir/faults.txt"
serve "$dir" --faults "$dir/faults.txt" || { echo "$label: the server did not start"; exit 1; }
sed "s|@URL@|http://127.0.0.1:$port|" "$script" > "$dir/run_script.txt"
SDL_AUDIODRIVER=none
export SDL_AUDIODRIVER
"$game" --headless --data-dir "$dir/home" --screenshot-dir "$dir/shots" --script "$dir/run_script.txt" \
  --server "http://127.0.0.1:$port" --open language-packs --lang en > "$dir/run.txt" 2>&1
rc=$?
kill -TERM $pid
wait $pid
[ $rc -eq 0 ] || { echo "$label: the game failed"; cat "$dir/run.txt"; exit 1; }
no_swallowed_failure
grep -q "^GET /lang/packs/sample.csv" "$dir/server.log" || { echo "$label: the pack was not fetched"; cat "$dir/server.log"; exit 1; }
grep -q 'message box "Your language pack"' "$dir/run.txt" || { echo "$label: the pack was not applied"; cat "$dir/run.txt"; exit 1; }
for shot in language_pack_list language_pack_service language_pack_address language_pack_busy; do
  if [ "$VMF_UPDATE_GOLDEN" = 1 ]; then
    mkdir -p "$golden" && cp "$dir/shots/$shot.png" "$golden/$shot.png" || exit 1
  else
    cmp "$dir/shots/$shot.png" "$golden/$shot.png" || { echo "$label: $shot differs"; exit 1; }
  fi
done
[ "$VMF_UPDATE_GOLDEN" = 1 ] && { echo "$label: references updated"; exit 0; }
echo "$label: panels, download and pack as the references"
