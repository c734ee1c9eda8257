#!/usr/bin/env bash
# Usage: live_fit.sh KORAVEL OUTDIR
# The live window on a 1024x768 display (a private X server of that size): opened without
# --scale, then with --scale=2. OUTDIR/fit.txt and OUTDIR/scale2.txt hold each window's
# geometry as xdotool gives it (X, Y, WIDTH and HEIGHT lines). Every wait is bounded;
# everything started is stopped.
set -euo pipefail
bin=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -f "$out/fit.txt" "$out/scale2.txt"
export KORAVEL_SCREEN_SIZE=1024x768
# shellcheck source=live_run.sh
. "$here/live_run.sh"

bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")
cd "$out"
for run in fit scale2; do
  args=(--input=silence --seconds=30)
  [[ $run == scale2 ]] && args+=(--scale=2)
  "$bin" "${args[@]}" >"$out/$run.out" 2>&1 &
  app=$!
  id=$(timeout 20 xdotool search --sync --name '^Koravel$' | head -n 1)
  [[ -n $id ]] || { echo "no Koravel window within 20 s" >&2; exit 1; }
  sleep 0.5
  xdotool getwindowgeometry --shell "$id" >"$out/$run.txt"
  xdotool key --window "$id" Escape
  for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  kill "$app" 2>/dev/null || true
  wait "$app" || true
  app=""
done
