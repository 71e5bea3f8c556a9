#!/bin/sh
# The data-transfer screen against the loopback server: "GAME SERVER CHECK FIXTURES SETTINGS DIR
# GOLDEN_DIR". A first start saves a new game in slot 1 (the continue run's script). The screen is
# then opened above the title (--open data-transfer: in play it opens only after a failed start):
#   send     the menu, slot 1 and its question; the server holds its first reply while the
#            progress shows; the done message (native: the run's output shows it), and the screen
#            closes. The server's log shows each
#            item, and the package it keeps holds slot 1's payload (CHECK, the save tests' program).
#   receive  a debug run (--debug) takes the package back through the receive entry and installs
#            it into slot 1, emptied before: its file holds the sent payload again.
#   refused  the server answers every item with "NG": the failure question, give up, and the
#            menu asks again; every game file is as it was.
# The shots are the references' (VMF_UPDATE_GOLDEN=1 copies them over the references instead).
game="$1" server="$2" check="$3" fixtures="$4" settings="$5" dir="$6" golden="$7" label="transfer"
script="$fixtures/title_save_quit_run.txt"
. "$(dirname "$0")/game_run.sh"
log="$dir/home/state/vmf.log"

. "$(dirname "$0")/game_server_run.sh"
# "start_server FAULT_RULES": a server on a free port with a fresh database and those faults.
start_server() {
  rm -f "$dir/server.db" "$dir/server.db-wal" "$dir/server.db-shm" "$dir/server.log" "$dir/server.out"
  printf '%s\n' "$1" > "$dir/faults.txt"
  serve "$dir" --faults "$dir/faults.txt" || fail "the server did not start"
}
stop_server() {
  kill -TERM $pid
  wait $pid || { pid=""; fail "the server did not end cleanly"; }
  pid=""
}
# A failure while the server runs ends it as well.
fail() { [ -n "$pid" ] && kill -TERM $pid; echo "$label: $1"; cat "$dir/run.txt"; exit 1; }
# "play SCRIPT OPTION...": the screen above the title, against the server.
play() {
  s="$1"
  shift
  "$game" --headless --lang en --data-dir "$dir/home" --screenshot-dir "$dir/shots" --script "$fixtures/$s" \
    --open data-transfer --server "http://127.0.0.1:$port" "$@" > "$dir/run.txt" 2>&1 || fail "the run $s failed"
  no_swallowed_failure
}
# Every saved file; "same_games": the game files (1 to 4; the settings file 0 changes with any
# start) are the copy's.
store_files() { find "$dir/home" -type f -path '*/saves/*' | sort; }
same_games() {
  for f in 0001 0002 0003 0004; do
    cmp -s "$dir/saved/$f" "$store/$f" || fail "$1 changed the game file $f"
  done
}

# "check_package FAILURE": the kept package's one blob is slot 1's payload (the check must run).
check_package() {
  VMF_TRANSFER_PACKAGE="$dir/package.bin" VMF_TRANSFER_FILE="$store/0001" \
    VMF_TRANSFER_KEY="$settings/save_scramble_key.txt" "$check" --gtest_filter=TransferRunCheck.* \
    > "$dir/check.txt" 2>&1 || { cat "$dir/check.txt"; fail "$1"; }
  grep -q "1 test" "$dir/check.txt" && ! grep -q SKIPPED "$dir/check.txt" || fail "the package check did not run"
}

run_game --lang en
grep -q "menu: game saved" "$log" || fail "the first start saved no game"
store=$(dirname "$(store_files | head -1)")
[ -d "$store" ] || fail "no save folder"
cp -R "$store" "$dir/saved"

# Send: the first upload is held, so the progress is up for its shot.
start_server "/transfer/*/up 1 hold 500"
play transfer_send_run.txt
grep -q "^message box \"Transfer complete\": \"The data was sent.\"" "$dir/run.txt" || fail "no done message"
version=$(sed -n 's|^POST /transfer/\([0-9]*\)/up .*|\1|p' "$dir/server.log" | head -1)
[ -n "$version" ] || fail "no upload in the server's log"
grep -q "^POST /transfer/$version/up fault=hold .*label=header index=0 " "$dir/server.log" ||
  fail "the header item was not held"
grep -q "^POST /transfer/$version/up .*label=data index=0 " "$dir/server.log" || fail "no data item in the log"
curl -s "http://127.0.0.1:$port/control/transfer/package?version=$version" -o "$dir/reply.bin" || fail "no package"
tail -c +4 "$dir/reply.bin" > "$dir/package.bin"
check_package "the kept package is not slot 1's"
same_games "the send"
mv "$dir/run.txt" "$dir/send.txt"

# Receive, in a debug run, on the same server, into an emptied slot 1.
: > "$store/0001"
play transfer_receive_run.txt --debug
stop_server
grep -q "^GET /transfer/$version/down .*size=" "$dir/server.log" || fail "no download"
grep -q "^message box \"Transfer complete\": \"The received data was saved.\"" "$dir/run.txt" || fail "no install"
check_package "slot 1 does not hold the package"
mv "$dir/run.txt" "$dir/receive.txt"

# Refused: nothing saved changes.
rm -rf "$dir/saved"
cp -R "$store" "$dir/saved"
start_server "/transfer/*/up 0 error-reply 500"
play transfer_refused_run.txt
stop_server
grep -q "fault=error-reply" "$dir/server.log" || fail "the server refused nothing"
same_games "the refused send"

for shot in transfer_menu transfer_question transfer_progress transfer_receive transfer_failed; do
  same_as "$dir/shots/$shot.png" "$golden/$shot.png" "$shot"
done
# Given up, the menu is back: the same question again.
[ "$VMF_UPDATE_GOLDEN" = 1 ] ||
  same_as "$dir/shots/transfer_asked_again.png" "$golden/transfer_question.png" "asked again"
finish "sent, kept, received and refused; pictures as the references"
