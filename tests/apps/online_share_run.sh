#!/bin/sh
# The game's own share action: "GAME SERVER FIXTURES DIR". The online menu registers a name
# against the loopback server seeded with entries, and its list's share button shares the
# invitation: the share folder of the data folder holds the title and the text, and the same item
# goes to the clipboard (written to the run's log when headless).
game="$1" server="$2" fixtures="$3" dir="$4" label="share"
. "$(dirname "$0")/game_run.sh"
rm -rf "$dir"
mkdir -p "$dir" || exit 1
. "$(dirname "$0")/game_server_run.sh"
serve "$dir" --seed "$fixtures/online_entries.sql" || { echo "share: the server did not start"; exit 1; }
SDL_AUDIODRIVER=none
export SDL_AUDIODRIVER
"$game" --headless --lang en --data-dir "$dir/home" --script "$fixtures/online_share_run.txt" \
  --server "http://127.0.0.1:$port" --online-login 100200300 --open online-menu:0 > "$dir/run.txt" 2>&1 ||
  { kill -TERM $pid; echo "share: the game failed"; cat "$dir/run.txt"; exit 1; }
unserve
no_swallowed_failure
file=$(find "$dir/home/data" -path '*share*' -name '*.txt' | head -1)
[ -n "$file" ] || { echo "share: no file in the share folder"; cat "$dir/run.txt"; exit 1; }
title=$(head -1 "$file")
[ -n "$title" ] || { echo "share: the shared file has no title"; exit 1; }
grep -q "clipboard $title" "$dir/run.txt" "$dir/home/state/vmf.log" ||
  { echo "share: the clipboard did not get the item"; cat "$file"; exit 1; }
echo "share: the invitation written to the share folder and put on the clipboard"
