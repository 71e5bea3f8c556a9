#!/bin/sh
# An online scene opened above the title against the loopback server: "GAME SERVER SCRIPT DIR
# GOLDEN_DIR OPEN WEB_VALUE SHOT...". The server starts on a free port with a fresh database; the
# game's preferences hold WEB_VALUE as the stored web value ("-" for none); the game runs headless
# with --server and --open OPEN; each SHOT of the script must equal its reference
# (VMF_UPDATE_GOLDEN=1 copies them over the references instead).
game="$1" server="$2" script="$3" dir="$4" golden="$5" open="$6" value="$7" label="online scene $6"
shift 7
. "$(dirname "$0")/game_run.sh"
rm -rf "$dir"
mkdir -p "$dir/home/config" || exit 1
if [ "$value" != "-" ]; then
  printf '{\n  "int": {},\n  "float": {},\n  "string": {\n    "vmf.web.value": "%s"\n  }\n}\n' "$value" \
    > "$dir/home/config/prefs.json"
fi
. "$(dirname "$0")/game_server_run.sh"
serve "$dir" || { echo "$label: the server did not start"; exit 1; }
SDL_AUDIODRIVER=none
export SDL_AUDIODRIVER
"$game" --headless --data-dir "$dir/home" --screenshot-dir "$dir/shots" --script "$script" \
  --server "http://127.0.0.1:$port" --open "$open" --lang en > "$dir/run.txt" 2>&1
rc=$?
kill -TERM $pid
wait $pid
[ $rc -eq 0 ] || { echo "$label: the game failed"; cat "$dir/run.txt"; exit 1; }
no_swallowed_failure
for shot in "$@"; do
  if [ "$VMF_UPDATE_GOLDEN" = 1 ]; then
    mkdir -p "$golden" && cp "$dir/shots/$shot" "$golden/$shot" || exit 1
  else
    cmp "$dir/shots/$shot" "$golden/$shot" || { echo "$label: $shot differs"; cat "$dir/server.log"; exit 1; }
  fi
done
[ "$VMF_UPDATE_GOLDEN" = 1 ] && { echo "$label: references updated"; exit 0; }
echo "$label: pictures as the reference"
