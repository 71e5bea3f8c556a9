#!/usr/bin/env bash
# Frames a second of a headless game run with the text-entry dialog open (F2 at the second tick),
# on one core. Usage: bench/game_dialog_fps.sh [BUILD_DIR] [FRAMES]   (default build-rel, 1000)
set -euo pipefail
build=${1:-build-rel}
frames=${2:-1000}
game="$build/apps/vmf_game"
[ -x "$game" ] || { echo "no $game: build the vmf_game target first" >&2; exit 1; }
script=$(mktemp)
trap 'rm -f "$script"' EXIT
echo "2 key press 283" >"$script"
start=$(date +%s.%N)
taskset -c 0 "$game" --headless --frames "$frames" --script "$script" >/dev/null
end=$(date +%s.%N)
awk -v f="$frames" -v s="$start" -v e="$end" 'BEGIN { printf "dialog_fps = %.0f (%d frames in %.2f s)\n", f / (e - s), f, e - s }'
