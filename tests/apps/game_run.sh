# The steps every scripted run of the game shares; sourced by a run's script after it has set
# game, script, dir, golden and label.

# Runs the game headless on a fresh data folder with the run's script and the given options;
# its output goes to $dir/run.txt, its log to $dir/home/state/vmf.log.
run_game() {
  rm -rf "$dir"
  mkdir -p "$dir" || exit 1
  SDL_AUDIODRIVER=none
  export SDL_AUDIODRIVER
  "$game" --headless --data-dir "$dir/home" --screenshot-dir "$dir/shots" --script "$script" "$@" \
    > "$dir/run.txt" 2>&1 || { cat "$dir/run.txt"; exit 1; }
  no_swallowed_failure
}

# "no_swallowed_failure [HOME [MORE]]": a failure that a guard caught and logged (a scene's drawing,
# a pool item's drawing, a simulation step) fails the run: the frames would otherwise pass with a
# window or an effect left out. HOME is the run's data folder ($dir/home when none is given); MORE
# follows the failure's line (a replay line). Every script that starts the game calls this after
# each run, as the latest run's log is the one read.
no_swallowed_failure() {
  swallowed_log="${1:-$dir/home}/state/vmf.log"
  [ -f "$swallowed_log" ] || return 0
  caught=$(grep -m 1 -E "scene drawing failed|pool item drawing failed|simulation step failed" "$swallowed_log")
  [ -z "$caught" ] || fail "a failure was caught and logged in $swallowed_log: $caught${2:+; $2}"
}

fail() { echo "$label: $1"; [ -f "$dir/run.txt" ] && cat "$dir/run.txt"; exit 1; }

# "same_as SHOT REFERENCE NAME": the shot equals its reference, or becomes it with VMF_UPDATE_GOLDEN=1.
same_as() {
  if [ "$VMF_UPDATE_GOLDEN" = 1 ]; then
    mkdir -p "$(dirname "$2")" && cp "$1" "$2" || exit 1
  else
    cmp "$1" "$2" || fail "the picture $3 differs from $2"
  fi
}

# The closing line: the references updated, or what the run showed.
finish() {
  [ "$VMF_UPDATE_GOLDEN" = 1 ] && { echo "$label: references updated"; exit 0; }
  echo "$label: $1"
}
