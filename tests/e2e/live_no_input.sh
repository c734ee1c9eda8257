#!/usr/bin/env bash
# Usage: live_no_input.sh KORAVEL OUTDIR
# The live program in a real (virtual) X server, once with its sound server unreachable (a
# socket nobody listens on) and once on silence: a screenshot of each window after 3 s
# (OUTDIR/none.png, OUTDIR/silence.png) and its title (OUTDIR/none.title, OUTDIR/silence.title),
# then Esc; standard error in OUTDIR/none.err. Every wait is bounded; everything started is
# stopped.
set -euo pipefail
# shellcheck source=live_common.sh
. "$(dirname "$0")/live_common.sh" "$1" "$2"
rm -f "$out"/none.* "$out"/silence.*

for run in none silence; do
  if [[ $run == none ]]; then
    PULSE_SERVER="unix:$out/nobody-listens" SDL_AUDIODRIVER=pulseaudio "$bin" --seconds=30 >"$out/$run.out" 2>"$out/$run.err" &
  else
    "$bin" --input=silence --seconds=30 >"$out/$run.out" 2>"$out/$run.err" &
  fi
  app=$!
  wait_window '^Koravel( |$)' "$out/$run.err"
  xdotool mousemove --window "$id" 20 20
  sleep 3
  import -window "$id" "$out/$run.png"
  xdotool getwindowname "$id" >"$out/$run.title"
  xdotool key --window "$id" Escape
  await_exit 100 0.1
  end_app
done
