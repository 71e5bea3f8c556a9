#!/usr/bin/env bash
# Runs every benchmark program of a build once, with the fewest repetitions and iterations, so
# that a benchmark that no longer runs is seen; then prints the table of bench/ratio_goals.tsv,
# each ratio of two timings of this run beside its goal. Fails when a program exits with an
# error, a case reports one, a ratio of the table is missing, or a ratio passes twice its goal
# both in the run and when its two programs are run again.
# No absolute time is judged: the machine's load falls on both sides of a ratio.
# Usage: scripts/bench_smoke.sh [BUILD_DIR]   (default: build; the programs are built first)
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
goals=bench/ratio_goals.tsv
if [ ! -d "$build" ]; then
  echo "bench_smoke: no build directory $build" >&2
  exit 2
fi
# Only the benchmark programs: the rest of the build stays as it is.
targets=$(cmake --build "$build" --target help | sed -n 's/^\(bench_[a-z0-9_]*\):.*/\1/p' | sort -u)
if [ -z "$targets" ]; then
  echo "bench_smoke: $build has no benchmark programs" >&2
  exit 2
fi
# shellcheck disable=SC2086
cmake --build "$build" --target $targets >/dev/null || {
  echo "bench_smoke: the benchmarks did not build" >&2
  exit 1
}
log_dir=$(mktemp -d)
trap 'rm -rf "$log_dir"' EXIT
# The programs the table reads run a few short repetitions, so that one cold iteration does not
# make a ratio; the rest run one iteration a case.
table_programs=$(grep -v '^#' "$goals" | cut -f3,4 | tr '\t' '\n' | cut -d: -f1 | sort -u)
status=0
ran=0
failed=0
# run_program NAME: runs one benchmark program into its log and JSON; false when it failed.
run_program() {
  local t=$1 program log rc start tenths seconds
  program=$(find "$build" -type f -name "$t" -perm -u+x | head -n 1)
  if [ -z "$program" ]; then
    echo "FAIL $t: not built"
    return 1
  fi
  log="$log_dir/$t.log"
  flags=(--benchmark_repetitions=1 --benchmark_min_time=0 --benchmark_enable_random_interleaving=false)
  if grep -qx "$t" <<<"$table_programs"; then
    # Programs that run the game or the simulation tool fix their own iterations: one repetition.
    case $t in
      bench_whole_frame | bench_sim_year | bench_boot_title) reps=1 ;;
      *) reps=3 ;;
    esac
    flags=(--benchmark_repetitions=$reps --benchmark_min_time=0.05 --benchmark_enable_random_interleaving=true)
  fi
  start=${EPOCHREALTIME/./}
  # Later flags win over a program's own defaults; a minimal time gives one iteration.
  "$program" "${flags[@]}" --benchmark_out="$log_dir/$t.json" --benchmark_out_format=json >"$log" 2>&1
  rc=$?
  tenths=$(( (${EPOCHREALTIME/./} - start) / 100000 ))
  seconds="$((tenths / 10)).$((tenths % 10))"
  if [ $rc -ne 0 ] || grep -q "ERROR OCCURRED" "$log"; then
    echo "FAIL $t (exit $rc, ${seconds}s):"
    tail -n 20 "$log" | sed 's/^/  /'
    return 1
  fi
  echo "ok   $t (${seconds}s)"
}
for t in $targets; do
  ran=$((ran + 1))
  if ! run_program "$t"; then
    status=1
    failed=$((failed + 1))
  fi
done
echo "$ran benchmark programs ran once, $failed failed"

# A case's time in milliseconds ("" when it did not run): the median of its repetitions when it
# has them, else the mean of its runs; CLOCK is real or cpu.
case_ms() {
  local json="$log_dir/$1.json" name=$2 clock=$3
  [ -s "$json" ] || return 0
  jq -r --arg n "$name" --arg c "${clock}_time" '
    def ms: .[$c] * ({"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1e3}[.time_unit]);
    [.benchmarks[] | select(.run_name == $n and (.error_occurred | not))] as $all
    | ($all | map(select(.aggregate_name == "median"))) as $med
    | ($all | map(select(.run_type == "iteration"))) as $runs
    | if ($med | length) > 0 then ($med[0] | ms)
      elif ($runs | length) > 0 then ($runs | map(ms) | add / length)
      else empty end' "$json"
}

# judge: prints the table; sets over, missing and the programs of the rows past twice their goal.
judge() {
echo
printf '%-44s %8s %6s  %s\n' "ratio (ours / peer, same run)" "measured" "goal" "verdict"
over=0
missing=0
over_programs=""
while IFS=$'\t' read -r label goal ours theirs clock needs; do
  [ -z "$label" ] || [ "${label:0:1}" = "#" ] && continue
  if [ "$needs" = "display" ] && [ -z "${DISPLAY:-}" ]; then
    printf '%-44s %8s %6s  %s\n' "$label" "-" "$goal" "not run (no display)"
    continue
  fi
  # One clock for both sides, or OURS/PEER's.
  a=$(case_ms "${ours%%:*}" "${ours#*:}" "${clock%%/*}")
  b=$(case_ms "${theirs%%:*}" "${theirs#*:}" "${clock##*/}")
  if [ -z "$a" ] || [ -z "$b" ] || ! awk -v a="$a" -v b="$b" 'BEGIN { exit !(a > 0 && b > 0) }'; then
    printf '%-44s %8s %6s  %s\n' "$label" "-" "$goal" "MISSING"
    missing=$((missing + 1))
    continue
  fi
  ratio=$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", a / b }')
  verdict=ok
  if awk -v r="$ratio" -v g="$goal" 'BEGIN { exit !(r > 2 * g) }'; then
    verdict="FAIL (over twice the goal)"
    over=$((over + 1))
    over_programs+=" ${ours%%:*} ${theirs%%:*}"
  elif awk -v r="$ratio" -v g="$goal" 'BEGIN { exit !(r > g) }'; then
    verdict="over the goal"
  fi
  printf '%-44s %8s %6s  %s\n' "$label" "$ratio" "$goal" "$verdict"
done <"$goals"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "$over ratios past twice their goal, $missing missing"
}
judge
# A ratio past twice its goal is measured once more, both sides in a new run of their programs:
# a burst of load from outside the run falls on one program's run, not on the next as well.
if [ "$over" -gt 0 ]; then
  echo
  echo "measured again:"
  for t in $(tr ' ' '\n' <<<"$over_programs" | sort -u); do run_program "$t" || status=1; done
  judge
fi
[ $over -eq 0 ] && [ $missing -eq 0 ] || status=1
exit $status
