#!/usr/bin/env bash
# Usage: live_tuning.sh KORAVEL OUTDIR
# The program runs in OUTDIR, so a KORAVEL.INI put there is the one it reads.
# The live tuner in a real (virtual) X server, recording from the default device of a private
# sound server: it waits for the window, clicks the run button with xdotool, plays a 440 Hz
# tone into the sound server, takes a screenshot of the window (OUTDIR/window.png), and ends
# the program with the Esc key. The program's per-frame log is OUTDIR/frames.log and its exit
# code OUTDIR/live.code. Every wait is bounded; everything started is stopped at the end.
set -euo pipefail
# shellcheck source=live_common.sh
. "$(dirname "$0")/live_common.sh" "$1" "$2"
rm -f "$out/window.png" "$out/frames.log" "$out/live.code"

sox -D -n -r 48000 -c 1 -b 16 "$out/tone.wav" synth 6 sine 440 vol 0.5 fade t 0.01 6 0.01

SDL_AUDIODRIVER=pulseaudio "$bin" --log="$out/frames.log" --seconds=30 >"$out/live.out" 2>&1 &
app=$!
wait_window
# The window opens with the graphics mode; let the main window be drawn.
sleep 1
# The run button's middle, (238, 337) on the screen, at the window's scale of 2.
xdotool mousemove --window "$id" 477 675 click 1
timeout 15 paplay --device="$KORAVEL_SINK" "$out/tone.wav" &
player=$!
sleep 3.5
import -window "$id" "$out/window.png"
xdotool mousemove --window "$id" 20 20 key Escape
await_exit 100 0.1
end_app "$out/live.code"
