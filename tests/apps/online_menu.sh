#!/bin/sh
# The online menu scene: "GAME SERVER FIXTURES DIR GOLDEN_DIR PART". PART "server" runs the
# register flow against the loopback server seeded with the fixture of entries (and checks that
# the server's store holds the name), then the same with the server failing the register; PART
# "pages MODE..." opens each page mode with --open and takes its shots. Every shot equals its
# reference (VMF_UPDATE_GOLDEN=1 copies them over the references). PART "first-start" starts the
# game on a fresh data folder against the server and registers through the page the session opens;
# PART "placed" takes that page on a portrait and a landscape screen; PART "friends" answers the
# offers that friends' towns bring at the next start.
game="$1"
server="$2"
fixtures="$3"
dir="$4"
golden="$5"
part="$6"
shift 6
label="online menu"
. "$(dirname "$0")/game_run.sh"
rm -rf "$dir"
mkdir -p "$dir" || exit 1
SDL_AUDIODRIVER=none
export SDL_AUDIODRIVER
fail() { echo "$label: $1"; [ -f "$dir/run.txt" ] && cat "$dir/run.txt"; exit 1; }
same_as() {
  if [ "$VMF_UPDATE_GOLDEN" = 1 ]; then
    cp "$1" "$golden/$2" || exit 1
  else
    cmp "$1" "$golden/$2" || fail "the picture $2 differs from its reference"
  fi
}

. "$(dirname "$0")/game_server_run.sh"
# "serve_entries NAME [FAULTS]": a fresh server seeded with the entries; sets port and pid.
serve_entries() {
  mkdir -p "$dir/$1"
  if [ -n "$2" ]; then
    serve "$dir/$1" --seed "$fixtures/online_entries.sql" --faults "$2" || fail "the server did not start"
  else
    serve "$dir/$1" --seed "$fixtures/online_entries.sql" || fail "the server did not start"
  fi
}
stop() {
  kill -TERM $pid
  wait $pid
}

if [ "$part" = server ]; then
  serve_entries ok
  "$game" --headless --lang en --data-dir "$dir/ok/home" --screenshot-dir "$dir/ok" \
    --script "$fixtures/online_menu_register_run.txt" --server "http://127.0.0.1:$port" --online-login 100200300 \
    --open online-menu:0 > "$dir/run.txt" 2>&1 || { stop; fail "the game failed"; }
  stop
  no_swallowed_failure "$dir/ok/home"
  name=$(sqlite3 "$dir/ok/server.db" "SELECT name FROM entry_users WHERE uid = '100200300'")
  [ "$name" = Kaede ] || fail "the server's store holds \"$name\" for the player"
  for n in 0 2 3; do same_as "$dir/ok/online_menu_$n.png" "online_menu_$n.png"; done
  serve_entries bad "$fixtures/online_menu_error_faults.txt"
  "$game" --headless --lang en --data-dir "$dir/bad/home" --screenshot-dir "$dir/bad" \
    --script "$fixtures/online_menu_error_run.txt" --server "http://127.0.0.1:$port" --online-login 100200300 \
    --open online-menu:0 > "$dir/run.txt" 2>&1 || { stop; fail "the game failed"; }
  stop
  no_swallowed_failure "$dir/bad/home"
  grep -q "^GET /entries/name.do" "$dir/bad/server.log" || fail "no register request"
  same_as "$dir/bad/online_menu_error.png" online_menu_error.png
  [ "$VMF_UPDATE_GOLDEN" = 1 ] && { echo "$label: references updated"; exit 0; }
  echo "$label: registered, listed, the own code shown and the failed register reported"
  exit 0
fi

# A first start on a fresh data folder, with no --open: the session opens page 0 by itself.
if [ "$part" = first-start ]; then
  mkdir -p "$dir/first"
  serve "$dir/first" || fail "the server did not start"
  "$game" --headless --lang en --data-dir "$dir/first/home" --screenshot-dir "$dir/first" \
    --script "$fixtures/online_menu_first_start_run.txt" --server "http://127.0.0.1:$port" > "$dir/run.txt" 2>&1 ||
    { stop; fail "the game failed"; }
  stop
  no_swallowed_failure "$dir/first/home"
  name=$(sqlite3 "$dir/first/server.db" "SELECT name FROM entry_users")
  [ "$name" = Kaede ] || fail "the server's store holds \"$name\" for the player"
  # After the menu the session sends the name's minutes, merges the list and asks for a town.
  log="$dir/first/server.log"
  grep -q "^GET /entries/name.do .* ename=Kaede eminutes=0$" "$log" || fail "no register request"
  [ "$(grep -c "^GET /entries/name.do .* ename=Kaede" "$log")" -ge 2 ] || fail "the session sent no minutes"
  grep -q "^GET /entries/pick.do" "$log" || fail "the session asked for no town"
  [ -s "$dir/first/home/data/files/vmf/online_state.bin" ] || fail "no online state stored"
  for n in 0 1; do same_as "$dir/first/first_start_$n.png" "first_start_$n.png"; done
  # A second start on the same folder keeps the player: the stored state signs in as the same
  # user, whose name the session sends with the minutes; no page asks for a name.
  serve "$dir/first" || fail "the server did not start again"
  "$game" --headless --lang en --data-dir "$dir/first/home" --script "$fixtures/online_menu_second_start_run.txt" \
    --server "http://127.0.0.1:$port" > "$dir/run.txt" 2>&1 || { stop; fail "the second start failed"; }
  stop
  no_swallowed_failure "$dir/first/home"
  [ "$(sqlite3 "$dir/first/server.db" "SELECT count(*) FROM login_users")" = 1 ] || fail "the second start is another user"
  [ "$(grep -c "^GET /entries/name.do .* ename=Kaede" "$log")" -ge 3 ] || fail "the second start sent no minutes"
  [ "$VMF_UPDATE_GOLDEN" = 1 ] && { echo "$label: references updated"; exit 0; }
  echo "$label: page 0 opened by the session and the name registered"
  exit 0
fi

# Friends' towns for a registered player: a first start registers the name, the server then links
# the fixture's towns to the player, and the next start merges them. Module B's tick opens the
# new-friends offer once, however many frames it waits, and the keys answer it and the level
# offer that follows; the title is on top at the end.
if [ "$part" = friends ]; then
  mkdir -p "$dir/friends"
  serve "$dir/friends" || fail "the server did not start"
  "$game" --headless --lang en --data-dir "$dir/friends/home" --screenshot-dir "$dir/friends" \
    --script "$fixtures/online_menu_first_start_run.txt" --server "http://127.0.0.1:$port" > "$dir/run.txt" 2>&1 ||
    { stop; fail "the first start failed"; }
  stop
  uid=$(sqlite3 "$dir/friends/server.db" "SELECT login_id FROM login_users")
  [ -n "$uid" ] || fail "the first start signed in no one"
  sed "s/100200300/$uid/g" "$fixtures/online_entries.sql" | sqlite3 "$dir/friends/server.db" || fail "no links"
  serve "$dir/friends" || fail "the server did not start again"
  "$game" --headless --lang en --data-dir "$dir/friends/home" --screenshot-dir "$dir/friends" \
    --script "$fixtures/online_menu_friends_run.txt" --server "http://127.0.0.1:$port" > "$dir/run.txt" 2>&1 ||
    { stop; fail "the friends' start failed"; }
  stop
  no_swallowed_failure "$dir/friends/home"
  grep -q "^GET /entries/list.do .* entries=5$" "$dir/friends/server.log" || fail "the start merged no friends"
  # A page on top of the offer each frame would keep its buttons hidden and the keys unanswered.
  # The draw logs show the offer answerable, back with one friend fewer after the grant, the level
  # offer, and at the end no online page; the shots are for a look (their sparkles move with the
  # server's timing).
  shows() { grep -q "^Bounds text [0-9 ]* $2$" "$dir/friends/friends_$1.txt"; }
  shows offer "3 new friends" && shows offer Take || fail "the offer is not answerable"
  shows offer_again "2 new friends" && shows offer_again Take || fail "the offer is not back with one fewer"
  shows level "Friends' play [0-9:]*" && shows level Take || fail "no level offer"
  shows done Take && fail "an online page is still drawn at the end"
  for shot in offer grant offer_again level done; do
    [ -s "$dir/friends/friends_$shot.png" ] || fail "no shot friends_$shot.png"
  done
  echo "$label: the friends' offer opened once, answered, and no page left"
  exit 0
fi

# A first start in a square portrait screen (240 x 240 layout units at 200 %) and in the default
# landscape one: the page the session opens sits in the middle of the layout, whole.
if [ "$part" = placed ]; then
  for size in "portrait 480 480" "landscape 1280 720"; do
    set -- $size
    mkdir -p "$dir/$1"
    sed "s/^screen WIDTH HEIGHT$/screen $2 $3/" "$fixtures/online_menu_placed_run.txt" > "$dir/$1/run_script.txt"
    serve "$dir/$1" || fail "the server did not start"
    "$game" --headless --lang en --data-dir "$dir/$1/home" --screenshot-dir "$dir/$1" \
      --script "$dir/$1/run_script.txt" --server "http://127.0.0.1:$port" > "$dir/run.txt" 2>&1 ||
      { stop; fail "the game failed in $1"; }
    stop
    no_swallowed_failure "$dir/$1/home"
    same_as "$dir/$1/placed.png" "first_start_$1.png"
  done
  [ "$VMF_UPDATE_GOLDEN" = 1 ] && { echo "$label: references updated"; exit 0; }
  echo "$label: page 0 whole in the middle of both screens"
  exit 0
fi

# "pages MODE:SHOTS ...": SHOTS the letters of the shots kept (a, b, c).
for item in "$@"; do
  mode=${item%%:*}
  shots=${item#*:}
  out="$dir/page$mode"
  "$game" --headless --lang en --data-dir "$out/home" --screenshot-dir "$out" \
    --script "$fixtures/online_menu_page_run.txt" --open "online-menu:$mode" > "$dir/run.txt" 2>&1 ||
    fail "the game failed on page $mode"
  if grep -q "paint failed" "$out/home/state/vmf.log"; then fail "page $mode failed to paint"; fi
  no_swallowed_failure "$out/home"
  for s in $(echo "$shots" | sed 's/./& /g'); do same_as "$out/$s.png" "online_menu_page${mode}_$s.png"; done
done
[ "$VMF_UPDATE_GOLDEN" = 1 ] && { echo "$label: references updated"; exit 0; }
echo "$label: the pages as their references"
