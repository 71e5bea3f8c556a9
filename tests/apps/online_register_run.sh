#!/bin/sh
# The device registers with the web server, then the daily grant carries its stored web value:
# "GAME SERVER SCRIPT DIR". Against the loopback server, a first run opens the grant with no stored
# value, which registers the device token (the server issues the value) and opens the
# registration page; a second run with the same data folder opens the grant again, and its token
# request must carry the issued value: the server logs the same digest for both. Neither run may
# write the value itself to either log.
game="$1" server="$2" script="$3" dir="$4" label="register"
. "$(dirname "$0")/game_run.sh"
rm -rf "$dir"
mkdir -p "$dir" || exit 1
. "$(dirname "$0")/game_server_run.sh"
serve "$dir" || { echo "register: the server did not start"; exit 1; }
# A failure while the server runs ends it as well.
fail() { kill -TERM $pid; echo "$label: $1"; exit 1; }
SDL_AUDIODRIVER=none
export SDL_AUDIODRIVER
for run in 1 2; do
  "$game" --headless --data-dir "$dir/home" --script "$script" --server "http://127.0.0.1:$port" --open grant \
    --lang en > "$dir/run$run.txt" 2>&1 || { kill -TERM $pid; echo "register: run $run failed"; cat "$dir/run$run.txt"; exit 1; }
  no_swallowed_failure
done
unserve || { echo "register: the server did not end cleanly"; exit 1; }
log="$dir/server.log"
issued=$(sed -n 's|^POST /web/register .*issued=\([0-9a-f]*\).*$|\1|p' "$log" | head -1)
[ -n "$issued" ] || { echo "register: no registration in the server's log"; cat "$log"; exit 1; }
grep -q "^POST /web/form .*code=K_U" "$log" || { echo "register: the registration page's posts are missing"; cat "$log"; exit 1; }
# The first run's grant stopped at the registration; the second one's token request carries it.
grep -q "^POST /grant/token .*stored=none" "$log" && { echo "register: a grant went without the value"; cat "$log"; exit 1; }
grep -q "^POST /grant/token .*stored=$issued" "$log" ||
  { echo "register: the grant request does not carry the issued value ($issued)"; cat "$log"; exit 1; }
value=$(sed -n 's/.*"[^"]*game\.web\.value": *"\([^"]*\)".*/\1/p' "$dir/home/config/prefs.json" | head -1)
[ -n "$value" ] || { echo "register: no stored web value in the preferences"; exit 1; }
if grep -q "$value" "$log" "$dir"/run*.txt $(find "$dir/home" -name 'vmf*.log'); then
  echo "register: the stored value reached a log"
  exit 1
fi
echo "register: the device registered and the grant carried its stored value"
