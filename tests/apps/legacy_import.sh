#!/bin/sh
# The import of a previous generation's saves played headless: "GAME WRITER BOOT_SCRIPT
# CONTINUE_SCRIPT DIR GOLDEN_DIR". The writer (the game tests' program) puts the entries of two
# saved positions into the data folder's user defaults; the first start imports them, shows its
# notice and ends when it is closed; the next start lists them in the position window and
# continues one into its town. Every shot is the reference's (VMF_UPDATE_GOLDEN=1 copies them
# over the references instead).
game="$1" writer="$2" boot="$3" next="$4" dir="$5" golden="$6" label="legacy import"
. "$(dirname "$0")/game_run.sh"
rm -rf "$dir"
mkdir -p "$dir/home/data/user_defaults" || exit 1
VMF_LEGACY_ENTRIES_DIR="$dir/home/data/user_defaults" "$writer" --gtest_filter=LegacyGameEntries.* \
  > "$dir/writer.txt" 2>&1 || { cat "$dir/writer.txt"; exit 1; }
SDL_AUDIODRIVER=none
export SDL_AUDIODRIVER
log="$dir/home/state/vmf.log"
"$game" --headless --lang en --data-dir "$dir/home" --screenshot-dir "$dir/shots" --script "$boot" \
  > "$dir/run.txt" 2>&1 || fail "the first start failed"
no_swallowed_failure
grep -q "legacy import: slot 1 written to file 1" "$log" || fail "the first position was not imported"
grep -q "legacy import: slot 3 written to file 2" "$log" || fail "the second position was not imported"
# Closing the notice ends the run: its frames stop well before the script's last line.
grep -q "^done: 9[0-9] frames$" "$dir/run.txt" || fail "the run did not end with the notice"
mv "$dir/run.txt" "$dir/boot.txt"
"$game" --headless --lang en --data-dir "$dir/home" --screenshot-dir "$dir/shots" --script "$next" \
  > "$dir/run.txt" 2>&1 || fail "the next start failed"
no_swallowed_failure
grep -q "legacy import: done before" "$log" || fail "the import ran again"
# Aoi's town from the imported file: its money, no buildings, the roads of map 0.
grep -q "^game: money 4321, buildings 0, road tiles 46$" "$log" || fail "the imported game was not continued"
for n in 1 2 3 4; do
  same_as "$dir/shots/legacy_import_$n.png" "$golden/legacy_import_$n.png" "$n"
done
finish "pictures as the references"
