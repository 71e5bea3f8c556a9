#!/usr/bin/env bash
# For review, not a test: a sensible player's three game years on maps 0 and 5 (roads, then home
# lots, then shops among them; scripts/balance/mapN.txt), one line a game year with the year's
# income, expense and net from the game's ledger and the money at the year's close, as vmf_sim
# plays them. Each road tile and building of a plan is bought through the map input's placement
# action, so the game itself checks the money and books the price (and a building's land price) in
# the ledger. The plans place only kinds the build menu offers from the start: the home lots (kind
# 28) become homes with a new resident while the town has fewer walkers than its limit.
#   scripts/balance.sh [BUILD_DIR] [YEARS] [SEED]   (defaults: build, 3, 1)
set -euo pipefail
cd "$(dirname "$0")/.."
sim="${1:-build}/apps/vmf_sim"
years="${2:-3}"
seed="${3:-1}"
[ -x "$sim" ] || { echo "no $sim: build the tree first"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for map in 0 5; do
  plan=scripts/balance/map$map.txt
  "$sim" --seed "$seed" --years "$years" --map "$map" --script "$plan" 2> "$tmp/err$map.txt" > "$tmp/out$map.txt" ||
    { echo "map $map: the run failed"; cat "$tmp/err$map.txt"; exit 1; }
  awk -v map="$map" '
    /^year=/ {
      for (i = 1; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] }
      n = split(v["ledger"], cats, ","); income = 0; expense = 0
      for (c = 1; c <= n; ++c) { split(cats[c], p, ":"); split(p[2], io, "/"); income += io[1]; expense += io[2] }
      printf "map %s year %s: income %d, expense %d, net %+d, money %d\n", map, v["year"], income, expense, income - expense, v["money"]
    }
    /^week=/ { failed = $0; sub(/.* failed=/, "", failed); sub(/ .*/, "", failed) }
    END { if (failed + 0 > 0) print "map " map ": " failed " placements of the plan failed" }
  ' "$tmp/out$map.txt"
  grep -q "^soak .*failures=0" "$tmp/out$map.txt" || echo "map $map: $(grep '^soak' "$tmp/out$map.txt")"
done
