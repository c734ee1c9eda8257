#!/usr/bin/env bash
# Usage: live_device_loss.sh KORAVEL OUTDIR away|back|frozen|frozen-int [pulseaudio|alsa]
# The live tuner recording from the default device of a private sound server that goes away in
# the middle of the run. It waits for the window, clicks the run button, plays a 440 Hz tone and
# then stops the sound server.
#   away: after 3 s without the server, Esc; OUTDIR/esc.ms is how long from the key to the
#         window's end (the program leaving its graphics mode), OUTDIR/exit.ms to the process's
#         (which then closes its connections to the X server and the sound server).
#   back: after 3 s without it, the server is started again and the tone played once more; Esc
#         after 4 s.
#   frozen: as away, but the server is stopped with SIGSTOP rather than ended: it stays there and
#         answers nothing. It goes on (SIGCONT) only once the program's end has been timed.
#   frozen-int: as frozen, with SIGINT rather than Esc.
# SDL records through its PulseAudio driver, or with "alsa" through ALSA and its PulseAudio plugin
# (the "pulse" device), which prints a line of its own at every failed attempt to connect.
# The per-frame log is OUTDIR/frames.log, standard error OUTDIR/live.err, the exit code
# OUTDIR/live.code; the window's title and picture just before Esc OUTDIR/title.txt and
# OUTDIR/end.png. Every wait is bounded; everything started is stopped at the end.
set -euo pipefail
mode=$3
driver=${4:-pulseaudio}
[[ $mode =~ ^(away|back|frozen|frozen-int)$ && ( $driver == pulseaudio || $driver == alsa ) ]] ||
  { echo "usage: live_device_loss.sh KORAVEL OUTDIR away|back|frozen|frozen-int [pulseaudio|alsa]" >&2; exit 2; }
audio_env=(env SDL_AUDIODRIVER="$driver")
[[ $driver == alsa ]] && audio_env+=(AUDIODEV=pulse)
# shellcheck source=live_common.sh
. "$(dirname "$0")/live_common.sh" "$1" "$2"
rm -f "$out/frames.log" "$out/live.code" "$out/esc.ms" "$out/exit.ms" "$out/title.txt" "$out/end.png"

sox -D -n -r 48000 -c 1 -b 16 "$out/tone.wav" synth 3 sine 440 vol 0.5 fade t 0.01 3 0.01
now_ms() { echo $(($(date +%s%N) / 1000000)); }
play_tone() {
  timeout 10 paplay --device="$KORAVEL_SINK" "$out/tone.wav" 2>/dev/null &
  player=$!
}

"${audio_env[@]}" "$bin" --log="$out/frames.log" --seconds=40 >"$out/live.out" 2>"$out/live.err" &
app=$!
wait_window
sleep 1
# The run button's middle, (238, 337) on the screen, at the window's scale of 2.
xdotool mousemove --window "$id" 477 675 click 1
play_tone
sleep 2
server=""
if [[ $mode == frozen* ]]; then
  server=$(awk '$3 == "pulseaudio" { print $1 }' "$session/pids")
  kill -STOP "$server"
  # Whatever happens, the server goes on before the session is stopped.
  trap 'kill -CONT "$server" 2>/dev/null || true; cleanup' EXIT
  kill "$player" 2>/dev/null || true
else
  "$here/live_session.sh" sound-down "$session"
fi
wait "$player" 2>/dev/null || true
player=""
sleep 3
if [[ $mode == back ]]; then
  "$here/live_session.sh" sound-up "$session"
  play_tone
  sleep 4
fi
xdotool mousemove --window "$id" 20 20
# What the window shows of the device before Esc: its title and the picture.
sleep 0.3
xdotool getwindowname "$id" >"$out/title.txt"
import -window "$id" "$out/end.png"
set +e
# The program answers Esc in the pass after the key, which still shows its frame: the rest of
# the block under way and one more. The key goes 60 ms after a frame was logged, so the figure
# is the same from run to run: about 0.15 s with the device there or away.
lines=$(wc -l <"$out/frames.log")
for _ in $(seq 300); do (($(wc -l <"$out/frames.log") > lines)) && break; sleep 0.01; done
sleep 0.06
start=$(now_ms)
if [[ $mode == frozen-int ]]; then kill -INT "$app"; else xdotool key --window "$id" Escape; fi
# The window goes when the program leaves the graphics mode on its way out.
# (Its title says "Koravel - no sound input" while the device is away.)
for _ in $(seq 500); do xdotool search --name '^Koravel( |$)' >/dev/null 2>&1 || break; sleep 0.002; done
echo $(($(now_ms) - start)) >"$out/esc.ms"
await_exit 1000 0.005
echo $(($(now_ms) - start)) >"$out/exit.ms"
[[ -n $server ]] && kill -CONT "$server"
set -e
end_app "$out/live.code"
