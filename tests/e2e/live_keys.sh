#!/usr/bin/env bash
# Usage: live_keys.sh KORAVEL OUTDIR
# The live program in a real (virtual) X server, driven by keys sent with xdotool as a desktop
# user types them: Space runs the pitch view (a screenshot of the window, OUTDIR/space.png), 2
# opens the spectrum (OUTDIR/window.png), then Ctrl+Q. OUTDIR/live.code is the exit code and OUTDIR/quit.ms how long
# the program took to end after Ctrl+Q. Every wait is bounded; everything started is stopped.
set -euo pipefail
bin=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -f "$out/space.png" "$out/window.png" "$out/live.code" "$out/quit.ms"
# shellcheck source=live_run.sh
. "$here/live_run.sh"

bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")
cd "$out"
SDL_AUDIODRIVER=pulseaudio "$bin" --seconds=30 >"$out/live.out" 2>&1 &
app=$!
id=$(timeout 20 xdotool search --sync --name '^Koravel$' | head -n 1)
[[ -n $id ]] || { echo "no Koravel window within 20 s" >&2; exit 1; }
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
set +e
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
echo $((($(date +%s%N) - start) / 1000000)) >"$out/quit.ms"
kill "$app" 2>/dev/null
wait "$app"
echo $? >"$out/live.code"
set -e
app=""
