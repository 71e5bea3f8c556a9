#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in their own tree and runs each from its seed corpus.
#   scripts/fuzz.sh [--build-only] [--dir DIR] [--seconds N | --minutes N] [--jobs N] [target...]
# Targets: every fuzz/NAME_fuzz.cpp (all by default). --jobs runs that many targets at once (1 by
# default). New inputs are kept in DIR/corpus/NAME; the seeds in fuzz/corpus/NAME stay untouched.
# The build uses VMF_JOBS jobs (default: every core; ctest runs it alone). ctest runs each target
# for a few seconds; the long run, every target for a minute or more with no finding, is
#   VMF_JOBS=4 scripts/fuzz.sh --minutes 1 --jobs 2
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-fuzz
seconds=3
jobs=1
build_only=0
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) build_only=1 ;;
    --dir) dir=$2; shift ;;
    --seconds) seconds=$2; shift ;;
    --minutes) seconds=$(( $2 * 60 )); shift ;;
    --jobs) jobs=$2; shift ;;
    --help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1") ;;
  esac
  shift
done
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/*_fuzz.cpp; do
    name=$(basename "$source" .cpp)
    targets+=("${name%_fuzz}")
  done
fi
if [ $build_only -eq 1 ] || [ ! -f "$dir/build.ninja" ]; then
  # Line tables are all that a finding's stack trace reads; full debug information would make
  # every one of the many targets some hundred MB.
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVMF_FUZZ=ON \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG" \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG" -DVMF_TESTS=OFF -DVMF_BENCH=OFF >/dev/null
fi
ninja -C "$dir" -j "${VMF_JOBS:-$(nproc)}" "${targets[@]/#/fuzz_}" >/dev/null
[ $build_only -eq 1 ] && exit 0
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
run() {
  local t=$1 malloc=128 rss=1024 timeout=5 extra=()
  # The image decoder may build a picture up to its cap (256 MB of pixels).
  if [ "$t" = image_decode ]; then malloc=640; rss=2048; fi
  # Sprite sets as large as shipped ones, within a time limit a layers x frames cost would break.
  if [ "$t" = sprite_set ]; then timeout=3; extra=(-max_len=4194304); fi
  # A script runs the whole scene stack and draws its frames: a few ticks take seconds here.
  if [ "$t" = scene_shell ]; then timeout=10; fi
  mkdir -p "$dir/corpus/$t" "$dir/artifacts"
  # No single input may take long or allocate much: hostile lengths must fail early.
  "$dir/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=$timeout "${extra[@]}" -rss_limit_mb=$rss -malloc_limit_mb=$malloc \
    -print_final_stats=1 -artifact_prefix="$dir/artifacts/$t-" "$dir/corpus/$t" "fuzz/corpus/$t" \
    >"$dir/$t.log" 2>&1 && status=ok || status=FAILED
  echo "$t: $status ($(grep -aE '^stat::number_of_executed_units' "$dir/$t.log" | awk '{print $2}') runs); log $dir/$t.log"
  [ $status = ok ]
}
failed=0
running=0
for t in "${targets[@]}"; do
  run "$t" &
  running=$((running + 1))
  if [ $running -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ $running -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit $failed
