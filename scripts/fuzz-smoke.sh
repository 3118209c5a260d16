#!/usr/bin/env bash
# Fuzz smoke run: builds the libFuzzer targets with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer in build/fuzz, then runs each target for a bounded time on a copy
# of its seed corpus (the targets run side by side). Exits non-zero when a target finds a crash,
# a leak, undefined behaviour or a timeout; the input that did it is kept in build/fuzz/artifacts.
#
#   scripts/fuzz-smoke.sh              # 30 seconds per target
#   FUZZ_SECONDS=10 scripts/fuzz-smoke.sh
#   scripts/fuzz-smoke.sh key_script   # only the named targets
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-30}"
build_dir="${FUZZ_BUILD_DIR:-build/fuzz}"
all_targets=(line_entry number_parser print_text key_script challenge_code)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=("${all_targets[@]}")
fi

scripts/install-deps.sh clang libclang-rt-14-dev
sanitizers="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all"
cmake -S . -B "$build_dir" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="$sanitizers -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DGRELVIN_BUILD_FUZZERS=ON -DGRELVIN_BUILD_TESTS=OFF -DGRELVIN_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build_dir" --target "${targets[@]/%/_fuzzer}"

work="$build_dir/runs"
artifacts="$build_dir/artifacts"
rm -rf "$work"
mkdir -p "$work" "$artifacts"

pids=()
for target in "${targets[@]}"; do
  fuzzer="${target}_fuzzer"
  corpus="$work/$fuzzer-corpus"
  mkdir -p "$corpus"
  # A copy, so that the inputs the run adds stay out of the tree.
  cp fuzz/corpus/"$fuzzer"/* "$corpus"/
  options=(-max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -print_final_stats=1
    -artifact_prefix="$artifacts/$fuzzer-")
  if [ -f "fuzz/$fuzzer.dict" ]; then
    options+=(-dict="fuzz/$fuzzer.dict")
  fi
  ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="print_stacktrace=1" \
    "$build_dir/fuzz/$fuzzer" "${options[@]}" "$corpus" >"$work/$fuzzer.log" 2>&1 &
  pids+=($!)
done

failed=0
for index in "${!targets[@]}"; do
  fuzzer="${targets[$index]}_fuzzer"
  if wait "${pids[$index]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$fuzzer.log" | grep -o '[0-9]*$' || true)
    echo "== $fuzzer: no crash in ${seconds} s (${runs:-?} inputs)"
  else
    failed=1
    echo "== $fuzzer: FAILED, see $work/$fuzzer.log; the input is in $artifacts/"
    tail -n 60 "$work/$fuzzer.log"
  fi
done
exit "$failed"
