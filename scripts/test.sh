#!/usr/bin/env bash
# Builds and runs every test: a normal build, then one under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the engine and framework tests (ctest label "threads") under
# ThreadSanitizer. `scripts/test.sh --quick` runs only the normal build.
# The last lines are the summary: each build's counts, then the totals.
# Under CI (CI set) each tree is removed once its tests ran, keeping its log in test-logs/, so
# the disk holds one tree at a time.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS
scripts/deps.sh
jobs=${VMF_JOBS:-$(nproc)}
# Paths relative to the clone, so every clone of the project on this machine shares ccache's
# results (CI builds a fresh clone each run).
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
summary_lines=()
total_passed=0
total_failed=0
status=0

# summarize NAME LOG RC: takes the counts from ctest's closing line in LOG.
summarize() {
  local name=$1 log=$2 rc=$3 line failed total
  line=$(grep -E "tests passed, [0-9]+ tests? failed out of [0-9]+" "$log" | tail -n 1 || true)
  if [ -z "$line" ]; then
    summary_lines+=("$name: no test ran")
    status=1
    return
  fi
  failed=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$line")
  total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
  summary_lines+=("$name: $((total - failed)) passed, $failed failed, of $total")
  # The names of the failed tests, so the summary alone says what to look at, and of those that
  # failed once and passed when run again (the first run's output stays in the log above).
  local failed_names again
  failed_names=$(sed -n '/The following tests FAILED:/,$p' "$log" | sed -nE 's/^[[:space:]]+[0-9]+ - ([^ ]+).*/\1/p')
  again=$(grep -vE '\*\*\*(Skipped|Not Run)' "$log" | sed -nE 's/^[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) .*\*\*\*.*/\1/p' | sort -u)
  for t in $failed_names; do summary_lines+=("    failed: $t"); done
  for t in $again; do
    grep -qxF "$t" <<<"$failed_names" || summary_lines+=("    passed when run again: $t")
  done
  total_passed=$((total_passed + total - failed))
  total_failed=$((total_failed + failed))
  [ "$rc" -ne 0 ] && status=1
  return 0
}

# stage NAME SECONDS_AT_START: one line of the summary's stage times.
stage_lines=()
stage() { stage_lines+=("$(printf '%-34s %4d s' "$1" $((SECONDS - $2)))"); }

# tree_size DIR: the tree's size on disk, for the summary.
size_lines=()
tree_size() { size_lines+=("$1: $(du -sh "$1" 2>/dev/null | cut -f1)"); }

# run NAME DIR CMAKE_ARGS...: configures, builds and tests one tree.
run() {
  local name=$1 dir=$2 rc=0 t
  shift 2
  t=$SECONDS
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  stage "$name: build" "$t"
  t=$SECONDS
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 300 --repeat until-pass:2) 2>&1 | tee "$dir/ctest-output.log" || rc=$?
  stage "$name: tests" "$t"
  summarize "$name" "$dir/ctest-output.log" "$rc"
  tree_size "$dir"
  prune "$dir"
}

# prune DIR: under CI, keeps DIR's test log and removes the tree.
prune() {
  [ -n "${CI:-}" ] || return 0
  mkdir -p test-logs
  cp "$1/ctest-output.log" "test-logs/$1.log" 2>/dev/null || true
  rm -rf "$1"
}

run "normal build" build -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ "${1:-}" != "--quick" ]; then
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # -O1: the sanitizers' usual level, several times faster than -O0 with the same reports.
  run "sanitizer build" build-asan -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" "-DCMAKE_C_FLAGS_DEBUG=-g -O1" \
    -DVMF_SANITIZE=ON -DVMF_BENCH=OFF
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp"
  rc=0
  t=$SECONDS
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVMF_THREAD_SANITIZE=ON -DVMF_BENCH=OFF >/dev/null
  cmake --build build-tsan -j "$jobs" --target vmf_thread_tests
  stage "thread sanitizer build: build" "$t"
  t=$SECONDS
  (cd build-tsan && ctest --output-on-failure -j "$jobs" --timeout 300 --repeat until-pass:2 -L threads) 2>&1 | tee build-tsan/ctest-output.log || rc=$?
  stage "thread sanitizer build: tests" "$t"
  summarize "thread sanitizer build" build-tsan/ctest-output.log "$rc"
  tree_size build-tsan
  prune build-tsan
fi

echo
echo "Stage times"
for line in "${stage_lines[@]}"; do echo "  $line"; done
echo "  total                              $((SECONDS - start)) s"
echo "Tree sizes"
for line in "${size_lines[@]}"; do echo "  $line"; done
echo
echo "Summary"
for line in "${summary_lines[@]}"; do echo "  $line"; done
echo "total: $total_passed passed, $total_failed failed"
exit "$status"
