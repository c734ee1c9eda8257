#!/usr/bin/env bash
# Usage: bench/all_figures.sh BUILD_DIR [REPETITIONS]
# Runs every benchmark program of a build one after the other, as docs/performance.md quotes
# them: the median of REPETITIONS (default 5) runs of each case, with the machine's load average
# before each program and at the end, so that every figure comes from one run under a known load.
set -euo pipefail
if [[ $# -lt 1 || $1 == -h || $1 == --help ]]; then
  echo "usage: $0 BUILD_DIR [REPETITIONS]" >&2
  [[ $# -ge 1 ]] && exit 0 || exit 2
fi
build=$1
repetitions=${2:-5}
shopt -s nullglob
programs=("$build"/bench/bench_*)
if [[ ${#programs[@]} -eq 0 ]]; then
  echo "$0: no benchmark programs in $build/bench (build with -DKORAVEL_BENCH=ON and Google Benchmark installed)" >&2
  exit 1
fi
echo "# $(uname -n), $(nproc) cores, $(date -u '+%Y-%m-%d %H:%M UTC')"
for program in "${programs[@]}"; do
  [[ -x $program ]] || continue
  echo "## $(basename "$program") (load $(cut -d' ' -f1-3 /proc/loadavg))"
  "$program" --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
    --benchmark_enable_random_interleaving=true 2>/dev/null | grep -v -E '^-+$|_(mean|stddev|cv) ' || true
done
echo "# load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
