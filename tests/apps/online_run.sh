#!/bin/sh
# The game against the loopback server: "GAME SERVER DIR". The server starts on a free port with a
# fresh database, the game runs headless with --server, then the server is stopped with SIGTERM.
# The server's log must show the usage record of the applied language pack, the game's data
# version query and the set-up's table step with their decoded fields, the game's log no failed
# request, and the server a clean end.
game="$1"
server="$2"
dir="$3"
label="online"
. "$(dirname "$0")/game_run.sh"
rm -rf "$dir"
mkdir -p "$dir" || exit 1
. "$(dirname "$0")/game_server_run.sh"
serve "$dir" || { echo "online: the server did not start"; cat "$dir/server.out"; exit 1; }
SDL_AUDIODRIVER=none
export SDL_AUDIODRIVER
"$game" --headless --data-dir "$dir/home" --server "http://127.0.0.1:$port" --frames 120 --lang en \
  > "$dir/game.txt" 2>&1
rc=$?
kill -TERM $pid
wait $pid
src=$?
[ $rc -eq 0 ] || { echo "online: the game failed"; cat "$dir/game.txt"; exit 1; }
[ $src -eq 0 ] || { echo "online: the server did not end cleanly ($src)"; exit 1; }
no_swallowed_failure
log="$dir/server.log"
grep -q "^GET /usage/record v=1 kind=1 .* src=vmf tag=usage log/1 app=[^ ]* text=/language_pack/builtin.secondary r=[0-9]*$" "$log" ||
  { echo "online: no usage record in the server's log"; cat "$log"; exit 1; }
grep -q "^GET /game/[0-9]* a=data b=version$" "$log" || { echo "online: no data version query"; cat "$log"; exit 1; }
# The service's set-up ran its steps: the data table's step asked for a newer table.
grep -q "^GET /table/[0-9]* .* version=[0-9]* served=[0-9]*$" "$log" || { echo "online: no set-up steps"; cat "$log"; exit 1; }
grep -q "^stopped$" "$log" || { echo "online: the server's log does not end"; exit 1; }
gamelog=$(find "$dir/home" -name vmf.log | head -1)
grep -q "language pack: builtin.secondary" "$gamelog" || { echo "online: the game's log lacks its pack"; exit 1; }
if grep -q "IOException\|Start-up error" "$gamelog" "$dir/game.txt"; then
  echo "online: a request failed"
  grep "IOException\|Start-up error" "$gamelog" "$dir/game.txt"
  exit 1
fi
echo "online: usage record and version query served, both logs checked"
