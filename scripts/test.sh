#!/usr/bin/env bash
# Builds and runs every test: a normal build, then one under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the engine and framework tests (ctest label "threads") under
# ThreadSanitizer, and every benchmark once (a smoke run whose ratios are judged against their
# goals, run last so that no build shares the machine with it).
# `scripts/test.sh --quick` runs only the normal build's tests.
# The trees overlap: the next tree builds (at a lower priority) while the tests of the one before
# run, which leave cores idle while the game runs wait on their paced frames.
# The last lines are the stage times, the tree sizes and the summary: each build's counts, then
# the totals. Under CI (CI set) each tree is removed once its tests ran, keeping its log in
# test-logs/.
set -uo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS
scripts/deps.sh || exit 1
jobs=${VMF_JOBS:-$(nproc)}
# Paths relative to the clone, so every clone of the project on this machine shares ccache's
# results (CI builds a fresh clone each run).
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp"
quick=0
[ "${1:-}" = "--quick" ] && quick=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
summary_lines=()
stage_lines=()
size_lines=()
total_passed=0
total_failed=0
status=0

# stage NAME SECONDS_AT_START: one line of the stage times (a file, as stages run in the background).
stage() { printf '%-34s %5d s\n' "$1" $((SECONDS - $2)) >>"$work/stages"; }

# build NAME DIR TARGET CMAKE_ARGS...: configures and builds one tree; its output goes to
# DIR.build.log in $work and, on a failure, its end to standard output.
build() {
  local name=$1 dir=$2 target=$3 t=$SECONDS rc=0
  shift 3
  { cmake -S . -B "$dir" -G Ninja "$@" && cmake --build "$dir" -j "$jobs" --target "$target"; } \
    >"$work/$dir.build.log" 2>&1 || rc=$?
  stage "$name: build" "$t"
  if [ "$rc" -ne 0 ]; then
    echo "$name: the build failed; its last lines:"
    tail -n 60 "$work/$dir.build.log"
  fi
  return "$rc"
}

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

# test_tree NAME DIR CTEST_ARGS...: runs one tree's tests and summarizes them.
test_tree() {
  local name=$1 dir=$2 rc=0 t=$SECONDS
  shift 2
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 300 --repeat until-pass:2 "$@") 2>&1 |
    tee "$dir/ctest-output.log" || rc=$?
  stage "$name: tests" "$t"
  summarize "$name" "$dir/ctest-output.log" "$rc"
}

# bench_smoke DIR: every benchmark of the tree once, with the least work each allows.
bench_smoke() {
  local t=$SECONDS
  if [ -x scripts/bench_smoke.sh ] && [ -d "$1/bench" ]; then
    if scripts/bench_smoke.sh "$1" >"$work/bench.log" 2>&1; then
      summary_lines+=("benchmark smoke run: $(tail -n 1 "$work/bench.log")")
    else
      cat "$work/bench.log"
      summary_lines+=("benchmark smoke run: FAILED ($(tail -n 1 "$work/bench.log"))")
      status=1
    fi
    stage "benchmarks: smoke run" "$t"
  fi
}

# finish DIR: records the tree's size; under CI keeps its test log and removes the tree.
finish() {
  if [ -d "$1/fuzz-tree" ]; then
    # The fuzz targets' clang tree lives inside the normal tree; its size is given apart.
    size_lines+=("$1: $(du -sh --exclude=fuzz-tree "$1" 2>/dev/null | cut -f1), its fuzz tree $(du -sh "$1/fuzz-tree" | cut -f1)")
  else
    size_lines+=("$1: $(du -sh "$1" 2>/dev/null | cut -f1)")
  fi
  [ -n "${CI:-}" ] || return 0
  mkdir -p test-logs
  cp "$1/ctest-output.log" "test-logs/$1.log" 2>/dev/null || true
  rm -rf "$1"
}

# build_failed NAME: the summary line of a tree that did not build.
build_failed() {
  summary_lines+=("$1: the build failed, no test ran")
  status=1
}

asan_args=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1" "-DCMAKE_C_FLAGS_DEBUG=-g1 -O1"
           -DVMF_SANITIZE=ON -DVMF_BENCH=OFF)
# -O1 for the address sanitizer: its usual level, several times faster than -O0 with the same
# reports; line tables (-g1) are all that the sanitizers' stack traces read.
tsan_args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
           "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" -DVMF_THREAD_SANITIZE=ON -DVMF_BENCH=OFF)

if build "normal build" build all -DCMAKE_BUILD_TYPE=RelWithDebInfo; then
  if [ "$quick" -eq 0 ]; then
    (renice -n 10 -p "$BASHPID" >/dev/null; build "sanitizer build" build-asan all "${asan_args[@]}") &
    asan_pid=$!
  fi
  test_tree "normal build" build
  # Without the sanitizer trees the benchmarks run now; with them, at the end, when no build
  # shares the machine with the ratios they measure.
  if [ "$quick" -eq 1 ]; then
    bench_smoke build
    finish build
  fi
else
  build_failed "normal build"
  if [ "$quick" -eq 0 ]; then
    (build "sanitizer build" build-asan all "${asan_args[@]}") &
    asan_pid=$!
  fi
fi

if [ "$quick" -eq 0 ]; then
  asan_rc=0
  wait "$asan_pid" || asan_rc=$?
  (renice -n 10 -p "$BASHPID" >/dev/null; build "thread sanitizer build" build-tsan vmf_thread_tests "${tsan_args[@]}") &
  tsan_pid=$!
  if [ "$asan_rc" -eq 0 ]; then
    test_tree "sanitizer build" build-asan
    finish build-asan
  else
    build_failed "sanitizer build"
  fi
  tsan_rc=0
  wait "$tsan_pid" || tsan_rc=$?
  if [ "$tsan_rc" -eq 0 ]; then
    test_tree "thread sanitizer build" build-tsan -L threads
    finish build-tsan
  else
    build_failed "thread sanitizer build"
  fi
fi

if [ "$quick" -eq 0 ] && [ -f build/ctest-output.log ]; then
  bench_smoke build
  finish build
fi

echo
echo "Stage times"
sed 's/^/  /' "$work/stages"
printf '  %-34s %5d s\n' "total" $((SECONDS - start))
echo "Tree sizes"
for line in "${size_lines[@]}"; do echo "  $line"; done
echo
echo "Summary"
for line in "${summary_lines[@]}"; do echo "  $line"; done
echo "total: $total_passed passed, $total_failed failed"
exit "$status"
