#!/usr/bin/env bash
# Usage: live_fit.sh KORAVEL OUTDIR
# The live window on a 1024x768 display (a private X server of that size): opened without
# --scale, then with --scale=2. OUTDIR/fit.txt and OUTDIR/scale2.txt hold each window's
# geometry as xdotool gives it (X, Y, WIDTH and HEIGHT lines). Every wait is bounded;
# everything started is stopped.
set -euo pipefail
export KORAVEL_SCREEN_SIZE=1024x768
# shellcheck source=live_common.sh
. "$(dirname "$0")/live_common.sh" "$1" "$2"
rm -f "$out/fit.txt" "$out/scale2.txt"

for run in fit scale2; do
  args=(--input=silence --seconds=30)
  [[ $run == scale2 ]] && args+=(--scale=2)
  "$bin" "${args[@]}" >"$out/$run.out" 2>&1 &
  app=$!
  wait_window
  sleep 0.5
  xdotool getwindowgeometry --shell "$id" >"$out/$run.txt"
  xdotool key --window "$id" Escape
  await_exit 100 0.1
  end_app
done
