#!/usr/bin/env bash
# Sets up, builds and starts the tuner in a window, listening to the default capture device.
# Arguments go to the program (koravel --help lists them). Without arguments, on a machine with
# no display or no capture device, it says so and runs the built-in demo headless instead:
# the per-frame log on standard output and a snapshot of the screen at the end.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
cmake -S "$top" -B "$top/build/release" -DCMAKE_BUILD_TYPE=Release -DKORAVEL_TESTS=OFF -DKORAVEL_BENCH=OFF >/dev/null
# The program and the part it loads for the window and the audio devices.
cmake --build "$top/build/release" -j"$(nproc)" --target koravel koravel-live
koravel="$top/build/release/koravel"

if (($#)); then exec "$koravel" "$@"; fi

missing=""
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  missing="no display (neither DISPLAY nor WAYLAND_DISPLAY is set)"
elif ! devices=$("$koravel" --list-devices 2>/dev/null) || grep -q "^No audio capture devices found" <<<"$devices"; then
  missing="no audio capture device"
fi
if [[ -z $missing ]]; then exec "$koravel"; fi

snapshot="$top/build/koravel-demo.png"
echo "This machine has $missing, so the live tuner cannot run here."
echo "Running the built-in demo headless instead; the log of every frame follows."
echo
echo "Columns: frame, time (s in the input), peak, gain, frequency (Hz), note, midi, name, cents, tolerance, range, machine (s); the first frame's time is negative as its block was heard during start-up, before the demo began (docs/output.md)."
# Once the window is up, the run button (the middle of the first toolbar button), so the pitch
# view draws the phrase.
script="$top/build/koravel-demo.script"
echo "at 1.5 click 238 337" >"$script"
status=0
"$koravel" --headless --input=demo --script="$script" --log=- --snapshot="$snapshot" || status=$?
echo
echo "The screen at the end of the demo is in $snapshot"
echo "To tune an audio file: $koravel --headless --input=FILE.wav --log=- --snapshot=screen.png"
echo "(or, with a display, $koravel --input=FILE.wav to hear it in the window in real time)"
exit "$status"
