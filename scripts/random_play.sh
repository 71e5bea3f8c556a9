#!/usr/bin/env bash
# Plays the game under seeded random input: `scripts/random_play.sh [BUILD_DIR] [FRAMES] SEED...`
# (defaults: build-asan, 50000 frames, seeds 1 2 3). Each seed runs headless from the title and
# starts again with the rest of its script whenever its input quits the game, until it has played
# the frames asked; a failure names the seed and the frame and keeps the script under
# BUILD_DIR/random_play/. The exit status is 1 when any seed failed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-asan}
frames=${2:-50000}
shift $(( $# > 2 ? 2 : $# ))
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(1 2 3)
[ -x "$build/apps/vmf_game" ] || { echo "no $build/apps/vmf_game: build the tree first"; exit 1; }
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
for seed in "${seeds[@]}"; do
  sh tests/apps/random_play.sh "$build/apps/vmf_game" "$build/tools/random_script/vmf_random_script" \
    "$build/random_play/seed_$seed" "$seed" "$frames" || status=1
done
exit $status
