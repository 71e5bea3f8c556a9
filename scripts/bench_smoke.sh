#!/usr/bin/env bash
# Runs every benchmark program of a build once, with the fewest repetitions and iterations, so
# that a benchmark that no longer runs is seen: no timing is judged. Fails when a program exits
# with an error or a case reports one.
# Usage: scripts/bench_smoke.sh [BUILD_DIR]   (default: build; the programs are built first)
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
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
status=0
ran=0
failed=0
for t in $targets; do
  program=$(find "$build" -type f -name "$t" -perm -u+x | head -n 1)
  if [ -z "$program" ]; then
    echo "FAIL $t: not built"
    status=1
    failed=$((failed + 1))
    continue
  fi
  log="$log_dir/$t.log"
  start=${EPOCHREALTIME/./}
  # Later flags win over a program's own defaults; a minimal time gives one iteration.
  "$program" --benchmark_repetitions=1 --benchmark_min_time=0 --benchmark_enable_random_interleaving=false \
    >"$log" 2>&1
  rc=$?
  tenths=$(( (${EPOCHREALTIME/./} - start) / 100000 ))
  seconds="$((tenths / 10)).$((tenths % 10))"
  ran=$((ran + 1))
  if [ $rc -ne 0 ] || grep -q "ERROR OCCURRED" "$log"; then
    echo "FAIL $t (exit $rc, ${seconds}s):"
    tail -n 20 "$log" | sed 's/^/  /'
    status=1
    failed=$((failed + 1))
  else
    echo "ok   $t (${seconds}s)"
  fi
done
echo "$ran benchmark programs ran once, $failed failed"
exit $status
