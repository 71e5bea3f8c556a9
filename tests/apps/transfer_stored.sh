#!/bin/sh
# The transfer this device made earlier, against the loopback server: "GAME SERVER FIXTURES DIR".
# The device saves a game, registers with the web server (the daily grant's first run stores the
# web value) and issues a code, which the server keeps under that value. Opened again, the
# transfer page checks the kept transfer and asks first on "Enter a code": answer 2 takes the kept
# code's data, answer 4 opens the code entry, where the code is typed; either way the data is
# installed and the game starts again at the boot scene. Each answer runs on a copy of the device.
game="$1"
server="$2"
fixtures="$3"
dir="$4"
label="stored transfer"
. "$(dirname "$0")/game_run.sh"
rm -rf "$dir"
mkdir -p "$dir" || exit 1
SDL_AUDIODRIVER=none
export SDL_AUDIODRIVER
. "$(dirname "$0")/game_server_run.sh"
serve "$dir" || { echo "$label: the server did not start"; exit 1; }
stop() { kill -TERM $pid 2> /dev/null; wait $pid 2> /dev/null; }
fail() { echo "$label: $1"; [ -f "$dir/run.txt" ] && cat "$dir/run.txt"; cat "$dir/server.log"; stop; exit 1; }
url="http://127.0.0.1:$port"
log="$dir/server.log"
run() {  # script, then options
  script="$1"
  shift
  "$game" --headless --lang en --data-dir "$dir/home" --screenshot-dir "$dir" --script "$script" "$@" \
    > "$dir/run.txt" 2>&1 || fail "a run of $script failed"
  no_swallowed_failure "$dir/home"
}

run "$fixtures/title_save_quit_run.txt"
run "$fixtures/register_run.txt" --server "$url" --open grant
grep -q "^POST /web/register " "$log" || fail "the device did not register"
run "$fixtures/transfer_stored_issue_run.txt" --server "$url" --open transfer:2
code=$(sed -n 's/^POST .* act=text id= bytes=[0-9]* code=\([A-Z0-9]*\) .*/\1/p' "$log" | tail -1)
[ -n "$code" ] || fail "no code was issued"
grep -q "^POST /webvalue .*act=send" "$log" || fail "the code was not kept under the stored value"

# The same device twice from here, one run for each answer.
cp -R "$dir/home" "$dir/kept_home"
for answer in take enter; do
  sed "s/CODE/$code/" "$fixtures/transfer_stored_${answer}_run.txt" > "$dir/${answer}_run.txt"
  fetches=$(grep -c "^GET .* act=blob id=$code" "$log")
  run "$dir/${answer}_run.txt" --server "$url" --open transfer:2
  mv "$dir/run.txt" "$dir/$answer.txt"
  grep -q '^message box "Your last transfer": "Take the data of the code issued at [0-9/]* [0-9:]*?"' "$dir/$answer.txt" ||
    fail "$answer: the page did not ask about the kept transfer"
  [ "$(grep -c "^GET .* act=blob id=$code" "$log")" = $((fetches + 1)) ] || fail "$answer: the kept code was not fetched"
  [ "$(grep -c '^boot: state 0$' "$dir/$answer.txt")" -ge 2 ] || fail "$answer: the game did not start again at the boot scene"
  rm -rf "$dir/home"
  cp -R "$dir/kept_home" "$dir/home"
done
grep -q "^POST /webvalue .*act=fetch .*account=1" "$log" || fail "the server answered no kept transfer"
[ -s "$dir/transfer_stored_entry.png" ] || fail "no shot of the code entry"
stop
echo "$label: the kept transfer asked for and taken, by its answer and by the code entry"
