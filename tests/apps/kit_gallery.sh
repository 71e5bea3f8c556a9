#!/bin/sh
# The game's kit gallery, "GAME SCRIPT DIR GOLDEN_DIR LANG": every page's screenshot in the language
# is the reference's (VMF_UPDATE_GOLDEN=1 copies them over the references instead), and no
# art was missing.
game="$1"
script="$2"
dir="$3"
golden="$4"
lang="$5"
label="kit gallery"
. "$(dirname "$0")/game_run.sh"
rm -rf "$dir"
mkdir -p "$dir" || exit 1
SDL_AUDIODRIVER=none
export SDL_AUDIODRIVER
"$game" --headless --data-dir "$dir/home" --screenshot-dir "$dir" --script "$script" --lang "$lang" \
  --kit-gallery 0 > "$dir/run.log" 2>&1 || { cat "$dir/run.log"; exit 1; }
no_swallowed_failure
grep -q "kit gallery: 20 pages, 0 missing art" "$dir/run.log" || { cat "$dir/run.log"; echo "kit gallery: art missing"; exit 1; }
if grep -rq "MISSING ART" "$dir/home"; then echo "kit gallery: a missing-art marker in the log"; exit 1; fi
status=0
for shot in "$dir"/kit-*.png; do
  name=$(basename "$shot" .png)
  ref="$golden/$name-$lang.png"
  if [ "$VMF_UPDATE_GOLDEN" = 1 ]; then
    cp "$shot" "$ref" || exit 1
  elif ! cmp -s "$shot" "$ref"; then
    echo "kit gallery: $name in $lang differs from $ref"
    status=1
  fi
done
[ "$status" = 0 ] && echo "kit gallery: every page as the references in $lang"
exit $status
