#!/usr/bin/env bash
# Usage: live_no_input.sh KORAVEL OUTDIR
# The live program in a real (virtual) X server, once with its sound server unreachable (a
# socket nobody listens on) and once on silence: a screenshot of each window after 3 s
# (OUTDIR/none.png, OUTDIR/silence.png) and its title (OUTDIR/none.title, OUTDIR/silence.title),
# then Esc; standard error in OUTDIR/none.err. Every wait is bounded; everything started is
# stopped.
set -euo pipefail
bin=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -f "$out"/none.* "$out"/silence.*
# shellcheck source=live_run.sh
. "$here/live_run.sh"

bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")
cd "$out"
for run in none silence; do
  if [[ $run == none ]]; then
    PULSE_SERVER="unix:$out/nobody-listens" SDL_AUDIODRIVER=pulseaudio "$bin" --seconds=30 >"$out/$run.out" 2>"$out/$run.err" &
  else
    "$bin" --input=silence --seconds=30 >"$out/$run.out" 2>"$out/$run.err" &
  fi
  app=$!
  id=$(timeout 20 xdotool search --sync --name '^Koravel( |$)' | head -n 1)
  [[ -n $id ]] || { echo "no Koravel window within 20 s: $(cat "$out/$run.err")" >&2; exit 1; }
  xdotool mousemove --window "$id" 20 20
  sleep 3
  import -window "$id" "$out/$run.png"
  xdotool getwindowname "$id" >"$out/$run.title"
  xdotool key --window "$id" Escape
  for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  kill "$app" 2>/dev/null || true
  wait "$app" || true
  app=""
done
