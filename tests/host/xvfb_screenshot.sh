#!/usr/bin/env bash
# Usage: xvfb_screenshot.sh KORAVEL OUTDIR
# Starts a private X server on a free display, runs the live program in it, takes a screenshot
# of its window (OUTDIR/window.png), ends it with the Esc key, and writes a headless snapshot of
# the same picture (OUTDIR/headless.png). The live program's exit code is in OUTDIR/live.code.
set -euo pipefail
bin=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
# Under the leak checker: what the desktop bus library keeps is not the program's.
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
mkdir -p "$out"
rm -f "$out/window.png" "$out/headless.png" "$out/live.code"
# Both runs take their rate from the card, not from a measurement that a loaded machine's live
# timing moves, so the time axis ticks stand at the same places in both pictures.
printf 'CALIBRATE = OFF\r\n' >"$out/KORAVEL.INI"
cd "$out"

display=""
for n in $(seq 90 199); do
  if [[ ! -e /tmp/.X$n-lock && ! -e /tmp/.X11-unix/X$n ]]; then display=:$n; break; fi
done
[[ -n $display ]] || { echo "no free X display number" >&2; exit 1; }

Xvfb "$display" -screen 0 1600x1200x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb=$!
app=""
cleanup() {
  [[ -n $app ]] && kill "$app" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

SDL_AUDIODRIVER=dummy "$bin" --no-mouse --input=silence --seconds=20 >"$out/live.log" 2>&1 &
app=$!
id=$(timeout 20 xdotool search --sync --name '^Koravel$' | head -n 1)
# Let the first picture reach the window.
sleep 1.5
import -window "$id" "$out/window.png"
# The Esc key, typed into the window, ends the program.
xdotool mousemove --window "$id" 20 20
xdotool key Escape
set +e
wait "$app"
echo $? >"$out/live.code"
set -e
app=""

"$bin" --headless --no-mouse --input=silence --seconds=2 --snapshot="$out/headless.png" >"$out/headless.log" 2>&1
