#!/bin/sh
# The announcement scene opened over the title with the server's content: "GAME SERVER SCRIPT DIR
# GOLDEN_DIR LANG". The server starts on a free port with a fresh database; the run must show the
# server's table being served, the entry's link opened by a tap on the band, and end with the scene
# closed by its button; the shots during and after the reveal, with the entry selected and after the
# close are the references' (VMF_UPDATE_GOLDEN=1 copies them over the references).
game="$1"
server="$2"
script="$3"
dir="$4"
golden="$5"
lang="$6"
label="announcement"
. "$(dirname "$0")/game_run.sh"
rm -rf "$dir"
mkdir -p "$dir" || exit 1
. "$(dirname "$0")/game_server_run.sh"
serve "$dir" || { echo "announcement: the server did not start"; exit 1; }
SDL_AUDIODRIVER=none
export SDL_AUDIODRIVER
"$game" --headless --lang "$lang" --open announcement --server "http://127.0.0.1:$port" --data-dir "$dir/home" \
  --screenshot-dir "$dir" --script "$script" > "$dir/run.txt" 2>&1
rc=$?
kill -TERM $pid
wait $pid
fail() { echo "announcement: $1"; cat "$dir/run.txt"; exit 1; }
[ $rc -eq 0 ] || fail "the game failed"
no_swallowed_failure
grep -q "^GET /announce/feed/ .* served=2$" "$dir/server.log" || fail "the server's table was not asked for"
grep -q "^open url https://feed.vmf.invalid/[a-z]*/news/festival" "$dir/run.txt" || fail "the band's tap opened no link"
for shot in announcement_reveal announcement_revealed announcement_selected announcement_closed; do
  [ -f "$dir/$shot.png" ] || fail "no $shot.png"
  if [ "$VMF_UPDATE_GOLDEN" = 1 ]; then
    cp "$dir/$shot.png" "$golden/${shot}_$lang.png" || exit 1
  else
    cmp "$dir/$shot.png" "$golden/${shot}_$lang.png" || fail "$shot differs from its reference"
  fi
done
echo "announcement: revealed, closed by its button; pictures as the references"
