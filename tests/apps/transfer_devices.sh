#!/bin/sh
# A transfer by code between two data folders and one loopback server: "GAME SERVER FIXTURES DIR".
# Device A saves a game, then issues a code from the transfer page; device B enters that code,
# takes A's two files (its old ones go to the backup) and starts again at the boot scene. B's game
# file is then A's and its settings were replaced. The shot of B's restart is kept for a look, not
# compared: when the download ends depends on the machine, and the title moves.
game="$1"
server="$2"
fixtures="$3"
dir="$4"
label="transfer devices"
. "$(dirname "$0")/game_run.sh"
rm -rf "$dir"
mkdir -p "$dir/a" "$dir/b" || exit 1
SDL_AUDIODRIVER=none
export SDL_AUDIODRIVER
. "$(dirname "$0")/game_server_run.sh"
serve "$dir" || { echo "transfer devices: the server did not start"; exit 1; }
stop() { kill -TERM $pid 2> /dev/null; wait $pid 2> /dev/null; }
fail() { echo "transfer devices: $1"; [ -f "$dir/run.txt" ] && cat "$dir/run.txt"; cat "$dir/server.log"; stop; exit 1; }
url="http://127.0.0.1:$port"
run() {  # folder, shots, script, then options
  home="$1" shots="$2" script="$3"
  shift 3
  "$game" --headless --lang en --data-dir "$home" --screenshot-dir "$shots" --script "$script" "$@" \
    > "$dir/run.txt" 2>&1 || fail "a run of $script failed"
  no_swallowed_failure "$home"
}
saves() { echo "$1/data/saves/vmf"; }

# A: a saved game, then a code.
run "$dir/a/home" "$dir/a" "$fixtures/title_save_quit_run.txt"
run "$dir/a/home" "$dir/a" "$fixtures/transfer_issue_run.txt" --server "$url" --open transfer:2
code=$(sed -n 's/^POST .* act=text id= bytes=[0-9]* code=\([A-Z0-9]*\) .*/\1/p' "$dir/server.log" | tail -1)
[ -n "$code" ] || fail "no code was issued"
[ -s "$(saves "$dir/a/home")/0001" ] || fail "A has no game file"

# B: a first start of its own, then the code.
run "$dir/b/home" "$dir/b" "$fixtures/transfer_status_run.txt"
cp "$(saves "$dir/b/home")/0000" "$dir/b_old_settings"
sed "s/CODE/$code/" "$fixtures/transfer_enter_run.txt" > "$dir/enter_run.txt"
run "$dir/b/home" "$dir/b" "$dir/enter_run.txt" --server "$url" --open transfer:2
grep -q "^GET .* act=blob id=$code" "$dir/server.log" || fail "B did not fetch the code"
grep -q "^GET .* act=int id=$code" "$dir/server.log" || fail "B did not report the download"
[ "$(grep -c '^boot: state 0$' "$dir/run.txt")" -ge 2 ] || fail "B did not start again at the boot scene"
[ "$(grep -c '^boot: to the title$' "$dir/run.txt")" -ge 2 ] || fail "B's restart did not reach the title"
[ -s "$dir/b/transfer_restart.png" ] || fail "no shot of B's restart"
# The game file as A stored it; the settings were replaced (both devices save them again later).
cmp -s "$(saves "$dir/a/home")/0001" "$(saves "$dir/b/home")/0001" || fail "B's game file is not A's"
cmp -s "$dir/b_old_settings" "$(saves "$dir/b/home")/0000" && fail "B's settings were not replaced"
backup="$(saves "$dir/b/home")/transfer_backup"
[ -f "$backup/index.txt" ] || fail "B kept no backup"
[ -s "$backup/0000" ] || fail "the backup holds no settings"
cmp -s "$backup/0000" "$(saves "$dir/b/home")/0000" && fail "the backup holds the new settings"
stop
echo "transfer devices: A's files moved to B by code, B's kept in the backup"
