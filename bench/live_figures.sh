#!/usr/bin/env bash
# Usage: bench/live_figures.sh [--log] KORAVEL [ONSETS]
# The live tuner's figures, measured on the same private X server and sound server as the live
# test (tests/e2e/live_session.sh; scripts/setup.sh --test installs them):
#   1. CPU and memory: the program runs live, clicked to run, tuning a steady 440 Hz tone; its
#      time on a CPU over 20 s (the scheduler's, from /proc/PID/task/*/schedstat) as a share of one core, and its
#      resident memory (VmRSS now, VmHWM the peak) from /proc/PID/status; and how often each of
#      its threads, and the bare recorder, was woken over those 20 s (the voluntary context
#      switches of /proc/PID/task/*/status: each is a sleep that something ended).
#   2. Onset to reading: a watcher grabs the note staff of the window (XGetImage through
#      Python's ctypes, about 1 ms a grab) while 440 Hz tones of one second are played, each
#      after a silence of 1-2 s drawn at random, so that the onsets fall at random phases of the
#      block clock; the time from starting paplay to the first grab that shows the A4 note as it
#      looks with a valid reading, for each onset, and their median. bench/onset_figures.sh
#      dates each onset when its first sample reaches the sound server, beside gtkguitune.
# The window is drawn by SDL into X11 shared memory (no GL renderer).
# The tuner runs as a user tunes with it, and as the peers run: with no log. --log runs it with
# its log of every block on standard output into a file, which is written a line at a time for
# whoever reads it live, and then also counts the blocks that named A4.
set -euo pipefail
with_log=0
if [[ ${1:-} == --log ]]; then
  with_log=1
  shift
fi
[[ $# -ge 1 ]] || { echo "usage: bench/live_figures.sh [--log] KORAVEL [ONSETS]" >&2; exit 2; }
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
bench=$(cd "$(dirname "$0")" && pwd)
onsets=${2:-10}
work=$(mktemp -d /tmp/koravel-live-figures.XXXXXX)
# The private X and sound servers the live tests run under, stopped with everything started here.
# shellcheck source=../tests/e2e/live_common.sh
. "$(dirname "$0")/../tests/e2e/live_common.sh" "$bin" "$work"

sox -D -n -r 48000 -c 1 -b 16 "$work/steady.wav" synth 40 sine 440 vol 0.5 fade t 0.01 40 0.01
sox -D -n -r 48000 -c 1 -b 16 "$work/onset.wav" synth 1 sine 440 vol 0.5 fade t 0.005 1 0.01

cd "$work"
# With --log the log goes through standard output: a log file on disk is written only once the
# run has ended.
log_option=()
((with_log)) && log_option=(--log=-)
SDL_AUDIODRIVER=pulseaudio "$bin" "${log_option[@]}" >"$work/frames.log" 2>"$work/live.out" &
app=$!
wait_window
sleep 1.5
xdotool mousemove --window "$id" 477 675 click 1
# The cursor off the window, so that nothing but the program draws in it.
xdotool mousemove 5 5

# ---- 1. CPU and memory ----------------------------------------------------------------------
timeout 45 paplay --device="$KORAVEL_SINK" "$work/steady.wav" &
player=$!
# Beside it, the floor of any capture client: a bare recorder of the same server at the tuner's
# rate and buffer (256 samples at 10309 per second, 25 ms), measured over the same 20 s.
pacat --record --rate=10309 --channels=1 --format=float32le --latency-msec=25 >/dev/null &
recorder=$!
also_stop+=("$recorder")
sleep 5
# Time on a CPU in nanoseconds, summed over a process's threads, from the scheduler's own
# accounting (/proc/PID/task/TID/schedstat): the user and system times of /proc/PID/stat count
# in whole clock ticks of 10 ms, 0.05 % of a core over 20 s, as much as the figures differ by.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{total += $1} END {printf "%.0f\n", total}'; }
# One line per thread: its id, its voluntary context switches, its name, its time on a CPU (ns).
wakeups() {
  local task
  for task in /proc/"$1"/task/*; do
    awk -v id="${task##*/}" -v cpu="$(awk '{print $1}' "$task/schedstat" 2>/dev/null)" \
      '/^Name:/ {name = $2} /^voluntary_ctxt_switches:/ {n = $2} END {print id, n, name, cpu}' \
      "$task/status" 2>/dev/null || true
  done
}
w0=$(wakeups "$app")
wr0=$(wakeups "$recorder")
t0=$(cpu_ns "$app")
r0=$(cpu_ns "$recorder")
s0=$(date +%s.%N)
sleep 20
t1=$(cpu_ns "$app")
r1=$(cpu_ns "$recorder")
s1=$(date +%s.%N)
w1=$(wakeups "$app")
wr1=$(wakeups "$recorder")
kill "$recorder" 2>/dev/null || true
rss=$(awk '/^VmRSS/ {print $2}' "/proc/$app/status")
hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$app/status")
awk -v t0="$t0" -v t1="$t1" -v r0="$r0" -v r1="$r1" -v s0="$s0" -v s1="$s1" -v rss="$rss" -v hwm="$hwm" 'BEGIN {
  tuner = 100 * (t1 - t0) / 1e9 / (s1 - s0); bare = 100 * (r1 - r0) / 1e9 / (s1 - s0)
  printf "cpu: %.3f %% of one core over %.1f s tuning a steady 440 Hz tone\n", tuner, s1 - s0
  printf "bare recorder (pacat, 25 ms) in the same run: %.3f %%; the tuner above it: %+.3f %%\n", bare, tuner - bare
  printf "memory: VmRSS %.1f MB, VmHWM %.1f MB\n", rss / 1024, hwm / 1024 }'
# Threads that came or went within the 20 s are left out: their rate would be over part of it.
awk -v s0="$s0" -v s1="$s1" 'NR == FNR {before[$1] = $2; cpu[$1] = $4; next}
  ($1 in before) {printf "wake-ups per second, tuner thread %s (%s): %.1f, cpu %.3f %%\n", $1, $3,
    ($2 - before[$1]) / (s1 - s0), 100 * ($4 - cpu[$1]) / 1e9 / (s1 - s0)}' \
  <(echo "$w0") <(echo "$w1")
awk -v s0="$s0" -v s1="$s1" 'NR == FNR {before[$1] = $2; next}
  ($1 in before) {total += $2 - before[$1]} END {printf "wake-ups per second, bare recorder (all threads): %.1f\n", total / (s1 - s0)}' \
  <(echo "$wr0") <(echo "$wr1")
if ((with_log)); then
  echo "with the log on standard output into a file"
  echo "frames naming A4 so far: $(awk '$6 == 58' "$work/frames.log" | wc -l)"
fi

# ---- 2. onset to reading -------------------------------------------------------------------
# The note staff box: (134, 162)-(160, 263) on the screen, twice that in the window.
PYTHONPATH="$bench" /usr/bin/python3 - "$id" "$work/onset.wav" "$KORAVEL_SINK" "$onsets" "$player" <<'PY'
import os, random, signal, statistics, subprocess, sys, time
wid, tone, sink, onsets, steady = int(sys.argv[1]), sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
from x11_grab import grabber
grab = grabber(wid, 2 * 134, 2 * 162, 2 * 27, 2 * 102)
def wait_for(pred, limit):
    end = time.time() + limit
    while time.time() < end:
        t = time.time()
        if pred(grab()):
            return t
    return None
# The steady tone is still playing: the staff shows A4 as a valid reading.
reference = grab()
time.sleep(0.5)
if grab() != reference:
    sys.exit("the note staff changes under a steady tone; no reference")
os.kill(steady, signal.SIGTERM)
delays = []
for n in range(onsets):
    if wait_for(lambda img: img != reference, 3.0) is None:
        sys.exit("the reading did not grey out in the silence")
    time.sleep(random.uniform(1.0, 2.0))
    start = time.time()
    player = subprocess.Popen(["paplay", "--device=" + sink, tone])
    seen = wait_for(lambda img: img == reference, 3.0)
    player.wait(timeout=5)
    if seen is None:
        print(f"onset {n + 1}: no A4 within 3 s")
        continue
    delays.append(1000 * (seen - start))
    print(f"onset {n + 1}: {delays[-1]:.0f} ms")
if delays:
    print(f"onset to A4 on screen: median {statistics.median(delays):.0f} ms, "
          f"min {min(delays):.0f}, max {max(delays):.0f} ({len(delays)} onsets)")
PY
xdotool mousemove --window "$id" 20 20 key Escape
for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
app=""
