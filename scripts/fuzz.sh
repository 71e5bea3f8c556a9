#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in their own tree and runs each for a few seconds.
#   scripts/fuzz.sh [--build-only] [--dir DIR] [--seconds N] [target...]
# Targets: record_table serializer_array huffman packer archive class_name_table (all by default).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-fuzz
seconds=3
build_only=0
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) build_only=1 ;;
    --dir) dir=$2; shift ;;
    --seconds) seconds=$2; shift ;;
    *) targets+=("$1") ;;
  esac
  shift
done
[ ${#targets[@]} -eq 0 ] && targets=(record_table serializer_array huffman packer archive class_name_table)
if [ $build_only -eq 1 ] || [ ! -f "$dir/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVMF_FUZZ=ON \
    -DVMF_TESTS=OFF -DVMF_BENCH=OFF >/dev/null
fi
ninja -C "$dir" -j "${VMF_JOBS:-6}" "${targets[@]/#/fuzz_}" >/dev/null
[ $build_only -eq 1 ] && exit 0
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
for t in "${targets[@]}"; do
  # No single input may take long or allocate much: hostile lengths must fail early.
  "$dir/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=1024 -malloc_limit_mb=128 \
    -print_final_stats=1 2>&1 | tail -n 3
done
