#!/usr/bin/env bash
# Usage: live_file.sh KORAVEL OUTDIR
# The live program in a real (virtual) X server with an audio file as its input: a 3 s tone of
# 440 Hz. A screenshot of the window while it plays (OUTDIR/playing.png); then the window's title
# once the file has ended (OUTDIR/title.txt, empty when it never changed within 15 s); then Esc.
# OUTDIR/live.code is the exit code. Every wait is bounded; everything started is stopped.
set -euo pipefail
# shellcheck source=live_common.sh
. "$(dirname "$0")/live_common.sh" "$1" "$2"
rm -f "$out/playing.png" "$out/title.txt" "$out/live.code"

sox -D -n -r 44100 -c 1 -b 16 "$out/tone.wav" synth 3 sine 440 vol 0.5 fade t 0.01 3 0.01

"$bin" --input="$out/tone.wav" --seconds=30 >"$out/live.out" 2>&1 &
app=$!
wait_window
xdotool mousemove --window "$id" 20 20
# The file starts with the first block after start-up (about 1.1 s); let a second of it play.
sleep 2.5
import -window "$id" "$out/playing.png"
title=""
for _ in $(seq 150); do
  title=$(xdotool getwindowname "$id" 2>/dev/null) || true
  [[ $title != Koravel ]] && break
  sleep 0.1
done
echo "$title" >"$out/title.txt"
xdotool key --window "$id" Escape
await_exit 100 0.1
end_app "$out/live.code"
