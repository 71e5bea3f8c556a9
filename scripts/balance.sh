#!/usr/bin/env bash
# For review, not a test: a sensible player's three game years on maps 0 and 5 (roads, then
# homes, then shops among the homes; scripts/balance/mapN.txt), one line a game year with the
# year's income, expense and net from the ledger and the money at the year's close, as vmf_sim
# plays them. The sim places what a plan says without paying, so each road tile and building is
# booked here as the map input books it: the kind's price under the kind's ledger category, a
# road tile's price under category 5.
#   scripts/balance.sh [BUILD_DIR] [YEARS] [SEED]   (defaults: build, 3, 1)
set -euo pipefail
cd "$(dirname "$0")/.."
sim="${1:-build}/apps/vmf_sim"
years="${2:-3}"
seed="${3:-1}"
[ -x "$sim" ] || { echo "no $sim: build the tree first"; exit 1; }
kinds=data/master/building_kinds.tsv
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for map in 0 5; do
  plan=scripts/balance/map$map.txt
  # The plan, and a booking of each placement's price at the first update of its week (a game
  # year starts at week 12, a week is 286 updates at the normal speed).
  awk -v OFS=' ' '
    FNR == NR { if (FNR > 1) { price[$1] = $3; category[$1] = $11 } next }
    /^#/ || NF == 0 { next }
    { print }
    $2 == "road" { print ($1 - 12) * 286 + 1, "money", -price[121], 5 }
    $2 == "place" { print ($1 - 12) * 286 + 1, "money", -price[$3], category[$3] }
  ' "$kinds" "$plan" > "$tmp/map$map.txt"
  "$sim" --seed "$seed" --years "$years" --map "$map" --script "$tmp/map$map.txt" 2>/dev/null > "$tmp/out$map.txt" ||
    { echo "map $map: the run failed"; exit 1; }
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
