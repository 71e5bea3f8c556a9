#!/usr/bin/env bash
# Keeps the layers apart: every quoted #include of a source folder is checked against the rules
# below, one line a rule: FOLDER, then what its files may not include (a regular expression over
# the included path). ARCHITECTURE.md states the same rules in words.
# Usage: include_rules.sh SOURCE_DIR
set -uo pipefail
root=${1:?source dir}
cd "$root" || exit 1

# folder            forbidden includes
rules='
runtime             ^(engine|native|framework|game|apps|tools|tests|bench|fuzz)/
engine              ^(native|framework|game|apps|tools|tests|bench|fuzz)/
native              ^(framework|game|apps|tools|tests|bench|fuzz)/
framework           ^(game|apps|tools|tests|bench|fuzz)/|^native/(desktop/|[^/]*$)
framework/base      ^framework/app/
game                ^(apps|tools|tests|bench|fuzz)/|^native/(desktop/|[^/]*$)
apps                ^(tests|bench|fuzz)/
tools               ^(apps|tests|bench|fuzz)/
'
# The one header of native/ that the framework and the game may include.
allowed='^native/native_entries\.h$'

fail=0
checked=0
while read -r folder forbidden; do
  [ -n "$folder" ] || continue
  # FILE:LINE:PATH of every quoted include of the folder.
  includes=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$folder" \
               --include='*.h' --include='*.cpp' --include='*.inc' --include='*.c' |
             sed -E 's/^([^:]+:[0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1:\2/')
  checked=$((checked + $(grep -c . <<<"$includes")))
  bad=$(awk -F: -v forbidden="$forbidden" -v allowed="$allowed" \
          '$3 ~ forbidden && $3 !~ allowed { print }' <<<"$includes")
  while IFS=: read -r file line inc; do
    [ -n "$file" ] || continue
    echo "$file:$line includes \"$inc\": $folder/ may not include that"
    fail=1
  done <<<"$bad"
done <<<"$rules"

# SDL belongs to the window host alone.
sdl=$(grep -rlE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]SDL' runtime engine native framework game apps tools \
        --include='*.h' --include='*.cpp' | grep -v '^engine/host_sdl/' || true)
for file in $sdl; do
  echo "$file includes SDL: only engine/host_sdl/ may"
  fail=1
done

if [ "$checked" -lt 1000 ]; then
  echo "only $checked includes checked: the folders moved?"
  fail=1
fi
[ "$fail" -eq 0 ] && echo "include rules hold ($checked includes checked)"
exit "$fail"
