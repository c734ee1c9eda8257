#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite: once plain with warnings as errors, once under
# AddressSanitizer and UndefinedBehaviorSanitizer, then every fuzz target for a bounded time.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh" --test
jobs=$(nproc)

build_and_test() {
  local dir=$1; shift
  cmake -S "$top" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" --timeout 600
}

echo "== plain build"
build_and_test "$top/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORAVEL_WERROR=ON
echo "== sanitizers"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  build_and_test "$top/build/sanitize" -DCMAKE_BUILD_TYPE=Debug -DKORAVEL_WERROR=ON -DKORAVEL_SANITIZE=ON -DKORAVEL_BENCH=OFF

if compgen -G "$top/fuzz/*.cpp" >/dev/null; then
  echo "== fuzzing"
  fuzzdir="$top/build/fuzz"
  cmake -S "$top" -B "$fuzzdir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DKORAVEL_FUZZ=ON -DKORAVEL_TESTS=OFF -DKORAVEL_BENCH=OFF >/dev/null
  cmake --build "$fuzzdir" -j"$jobs"
  for target in "$fuzzdir"/fuzz/fuzz_*; do
    [[ -x "$target" ]] || continue
    corpus="$fuzzdir/corpus/$(basename "$target")"
    mkdir -p "$corpus"
    seeds="$top/fuzz/seeds/$(basename "$target" | sed 's/^fuzz_//')"
    extra=()
    [[ -d "$seeds" ]] && extra+=("$seeds")
    "$target" -max_total_time="${KORAVEL_FUZZ_SECONDS:-20}" -rss_limit_mb=2048 "$corpus" "${extra[@]}" 2>&1 | tail -n 3
  done
fi
echo "All test stages passed."
