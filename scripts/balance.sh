#!/usr/bin/env bash
# For review, not a test: two headless game years on each of the six maps, one line a month with
# the money and the month's and year's income and expenses, as vmf_sim reports them.
#   scripts/balance.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
sim="${1:-build}/apps/vmf_sim"
for map in 0 1 2 3 4 5; do
  echo "map $map"
  "$sim" --seed 1 --weeks 96 --map "$map" 2>/dev/null |
    awk '/^week=/ { split($1, w, "="); if (w[2] % 4 == 0) print "  " $1, $3, $4, $5, $6, $7, $10 }'
done
