#!/bin/sh
# The start-up movie and logo over the title: "GAME SCRIPT SKIP_SCRIPT DIR GOLDEN_DIR". A run
# that plays the movie to its end: two pictures of the movie, different from each other and from
# the title, then the shots in the fade-in, the hold and the fade-out, and the title after the
# logo closed, as the references. A run that skips the movie with a click: the logo at once, its
# fade-in and hold as the references (VMF_UPDATE_GOLDEN=1 copies them over the references
# instead). The movie's pictures have no references: their scaling is the library's.
game="$1" skip="$3" base="$4" golden="$5" label="start-up movie and logo"
. "$(dirname "$0")/game_run.sh"
differ() { cmp -s "$1" "$2" && fail "$3"; return 0; }

script="$2" dir="$base/played"
run_game --lang en --open start-up-logo
grep -q "start-up movie" "$dir/home/state/vmf.log" && fail "the shipped movie was not played"
for shot in logo_fade_in logo_hold logo_fade_out logo_title; do
  same_as "$dir/shots/$shot.png" "$golden/$shot.png" "$shot"
done
differ "$dir/shots/movie_night.png" "$dir/shots/movie_day.png" "the movie stood still"
played="$dir/shots"

script="$skip" dir="$base/skipped"
run_game --lang en --open start-up-logo
for shot in skip_logo_start skip_fade_in skip_hold; do
  same_as "$dir/shots/$shot.png" "$golden/$shot.png" "$shot"
done
for shot in "$played/movie_night.png" "$played/movie_day.png" "$dir/shots/skip_movie.png"; do
  differ "$shot" "$golden/logo_title.png" "$shot shows the title, not the movie"
done
finish "the movie, then fade-in, hold, fade-out and the title as the references; a skip starts the logo"
