#!/usr/bin/env bash
# Builds and runs every test: a normal build, then one under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the engine and framework tests under ThreadSanitizer.
# `scripts/test.sh --quick` runs only the normal build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)
run() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 300)
}
run build -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ "${1:-}" != "--quick" ]; then
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  run build-asan -DCMAKE_BUILD_TYPE=Debug -DVMF_SANITIZE=ON -DVMF_BENCH=OFF
  export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVMF_THREAD_SANITIZE=ON -DVMF_BENCH=OFF >/dev/null
  cmake --build build-tsan -j "$jobs" --target vmf_thread_tests
  (cd build-tsan && ctest --output-on-failure -j "$jobs" --timeout 300 -L threads)
fi
