#!/usr/bin/env bash
# Usage: live_keys.sh KORAVEL OUTDIR
# The live program in a real (virtual) X server, driven by keys sent with xdotool as a desktop
# user types them: Space runs the pitch view (a screenshot of the window, OUTDIR/space.png), 2
# opens the spectrum (OUTDIR/window.png), then Ctrl+Q. OUTDIR/live.code is the exit code and OUTDIR/quit.ms how long
# the program took to end after Ctrl+Q. Every wait is bounded; everything started is stopped.
set -euo pipefail
# shellcheck source=live_common.sh
. "$(dirname "$0")/live_common.sh" "$1" "$2"
rm -f "$out/space.png" "$out/window.png" "$out/live.code" "$out/quit.ms"

SDL_AUDIODRIVER=pulseaudio "$bin" --seconds=30 >"$out/live.out" 2>&1 &
app=$!
wait_window
# The window opens with the graphics mode; let the main window be drawn, the mouse off the
# toolbar, and the window focused so that it has the keys.
sleep 1
xdotool mousemove --window "$id" 20 20
xdotool windowfocus --sync "$id" 2>/dev/null || true
xdotool key --window "$id" space
sleep 0.5
import -window "$id" "$out/space.png"
xdotool key --window "$id" 2
sleep 1
import -window "$id" "$out/window.png"
start=$(date +%s%N)
xdotool key --window "$id" ctrl+q
await_exit 100 0.05
echo $((($(date +%s%N) - start) / 1000000)) >"$out/quit.ms"
end_app "$out/live.code"
