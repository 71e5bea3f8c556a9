#!/bin/sh
# The ranking's download of a town: "GAME SERVER SEED_STEP FIXTURES SETTINGS DIR GOLDEN_DIR". A
# first start (another player's device) saves a new game in slot 1; the seed step (the online
# tests' program) makes that file's payload the save field of the seeded town Maple Bay. A fresh
# start then opens the ranking above the title against the server, refreshes the town list and
# downloads its first town: the town is stored as slot 1's autosave, byte for byte the other
# device's file, and loaded, and the map shows it. The shots are the references' (VMF_UPDATE_GOLDEN=1
# copies them over the references instead).
game="$1" server="$2" seed_step="$3" fixtures="$4" settings="$5" dir="$6" golden="$7" label="ranking download"
script="$fixtures/title_save_quit_run.txt"
. "$(dirname "$0")/game_run.sh"
. "$(dirname "$0")/game_server_run.sh"

run_game --lang en
grep -q "menu: game saved" "$dir/home/state/vmf.log" || fail "the first start saved no game"
saved=$(find "$dir/home" -type f -path '*/saves/*/0001')
[ -s "$saved" ] || fail "no saved game in slot 1"

VMF_RANKING_SLOT_FILE="$saved" VMF_RANKING_KEY="$settings/save_scramble_key.txt" VMF_RANKING_SEED="$dir/seed.sql" \
  "$seed_step" --gtest_filter=RankingRunSeed.* > "$dir/seed.txt" 2>&1 || { cat "$dir/seed.txt"; fail "no seed"; }
grep -q "1 test" "$dir/seed.txt" && ! grep -q SKIPPED "$dir/seed.txt" || fail "the seed step did not run"

serve "$dir" --seed "$dir/seed.sql" || fail "the server did not start"
"$game" --headless --data-dir "$dir/player" --screenshot-dir "$dir/shots" --script "$fixtures/ranking_download_run.txt" \
  --server "http://127.0.0.1:$port" --open ranking --lang en > "$dir/run.txt" 2>&1
rc=$?
unserve || fail "the server did not end cleanly"
[ $rc -eq 0 ] || fail "the ranking run failed"
no_swallowed_failure "$dir/player"

grep -q "sections=set,ask written=1 answered=2 " "$dir/server.log" || fail "no download in the server's log"
grep -q "open: the downloaded town, week " "$dir/player/state/vmf.log" || fail "no town loaded"
stored=$(find "$dir/player" -type f -path '*/saves/*/0003' ! -path '*/transfer_backup/*')
cmp -s "$saved" "$stored" || fail "the stored autosave is not the other device's save"
for shot in ranking_download_list ranking_download_map; do
  same_as "$dir/shots/$shot.png" "$golden/$shot.png" "$shot"
done
finish "stored, loaded and on the map; pictures as the references"
