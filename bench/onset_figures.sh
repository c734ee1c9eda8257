#!/usr/bin/env bash
# Usage: bench/onset_figures.sh KORAVEL [ONSETS] [--no-peer] [-- KORAVEL OPTIONS...]
# From a note's onset to the right note on the screen, KORAVEL beside gtkguitune (when installed),
# both live in one run on the live test's private X server and sound server
# (tests/e2e/live_session.sh; scripts/setup.sh --test installs them), with their CPU in the
# same run.
#
# A steady 440 Hz tone first (paplay), for the reference pictures and the CPU. Then one player
# feeds the sink without a break, 2.5 ms at a time with 5 ms queued (PulseAudio's simple API): for
# each onset a 330 Hz tone of half a second, a silence of 1.2-2.2 s drawn at random, and a 440 Hz
# tone of a second. The silence's random length puts the onsets at random phases of each tuner's
# block clock (KORAVEL's block is 99 ms, gtkguitune's 46 ms). The tone before the silence is
# there for gtkguitune, which holds its last reading through a silence: its reading is right
# once it turns from E to A; KORAVEL's turns grey in the silence and is right once it shows A4
# as a valid reading. An onset is dated when the part of the stream that holds its first sample
# has been handed to the sound server; a watcher grabs both readings (XGetImage through Python's
# ctypes, about 1 ms a grab) and dates each at the start of the first grab that shows it right.
#
# CPU: each tuner's time on a CPU (the scheduler's, /proc/PID/task/*/schedstat) over 20 s of the
# steady tone, as a share of one core, beside a bare recorder of the same server at KORAVEL's rate
# and a 25 ms latency over the same 20 s. Both tuners run throughout, so each pays for the
# other's pictures on the X server only through the server, never in its own figure.
#
# Options after -- go to KORAVEL (for instance --set=ESTIMATOR=HARMONIC). STEPS lists the analysis
# steps to measure one after another in the run, each with gtkguitune beside it afresh (for
# instance STEPS="1024 256 128"; 1024, the default, runs KORAVEL without BLOCKSTEP).
set -euo pipefail
[[ $# -ge 1 ]] || { echo "usage: bench/onset_figures.sh KORAVEL [ONSETS] [--no-peer] [-- OPTIONS...]" >&2; exit 2; }
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
bench=$(cd "$(dirname "$0")" && pwd)
shift
onsets=20
if [[ $# -ge 1 && $1 =~ ^[0-9]+$ ]]; then
  onsets=$1
  shift
fi
peer=1
if [[ ${1:-} == --no-peer ]]; then
  peer=0
  shift
fi
[[ ${1:-} == -- ]] && shift
koravel_options=("$@")
command -v gtkguitune >/dev/null || peer=0
dsp=/usr/lib/x86_64-linux-gnu/pulseaudio/libpulsedsp.so
[[ -f $dsp ]] || peer=0

work=$(mktemp -d /tmp/koravel-onset-figures.XXXXXX)
# The private X and sound servers the live tests run under, stopped with everything started here.
# shellcheck source=../tests/e2e/live_common.sh
. "$(dirname "$0")/../tests/e2e/live_common.sh" "$bin" "$work"
sox -D -n -r 48000 -c 1 -b 16 "$work/steady.wav" synth 40 sine 440 vol 0.5 fade t 0.01 40 0.01
cat >"$work/measure.py" <<'PY'
import ctypes, ctypes.util, math, os, random, statistics, struct, subprocess, sys, threading, time
wid, peer_wid, sink, onsets, app_pid, peer_pid = (int(sys.argv[1]), int(sys.argv[2]), sys.argv[3],
                                                  int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6]))
RATE, CHUNK = 48000, 120  # 2.5 ms a write

# ---- the player ---------------------------------------------------------------------------------
pa = ctypes.cdll.LoadLibrary(ctypes.util.find_library("pulse-simple") or "libpulse-simple.so.0")
class SampleSpec(ctypes.Structure):
    _fields_ = [("format", ctypes.c_int), ("rate", ctypes.c_uint32), ("channels", ctypes.c_uint8)]
class BufferAttr(ctypes.Structure):
    _fields_ = [(n, ctypes.c_uint32) for n in ("maxlength", "tlength", "prebuf", "minreq", "fragsize")]
pa.pa_simple_new.restype = ctypes.c_void_p
pa.pa_simple_new.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int, ctypes.c_char_p, ctypes.c_char_p,
                             ctypes.POINTER(SampleSpec), ctypes.c_void_p, ctypes.POINTER(BufferAttr),
                             ctypes.POINTER(ctypes.c_int)]
pa.pa_simple_write.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t, ctypes.POINTER(ctypes.c_int)]
pa.pa_simple_get_latency.restype = ctypes.c_uint64
pa.pa_simple_get_latency.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int)]
error = ctypes.c_int(0)
none = 0xFFFFFFFF
attr = BufferAttr(none, 2 * 2 * CHUNK, 2 * CHUNK, 2 * CHUNK, none)

# Segments: (what, seconds); 440 and 330 are tones, 0 silence.
rng = random.Random(os.environ.get("ONSET_SEED"))
schedule = [(0, 0.5)]
for _ in range(onsets):
    schedule += [(330, 0.5), (0, rng.uniform(1.2, 2.2)), (440, 1.0)]
schedule.append((0, 0.5))
started = [None] * len(schedule)  # when each segment's first chunk was handed over
latencies = []

def chunk_of(freq, n0, count):
    if freq == 0:
        return bytes(2 * count)
    return struct.pack("<%dh" % count, *(int(16384 * math.sin(2 * math.pi * freq * (n0 + i) / RATE)) for i in range(count)))

def play():
    stream = pa.pa_simple_new(None, b"onset-figures", 1, sink.encode(), b"tones",
                              ctypes.byref(SampleSpec(3, RATE, 1)), None, ctypes.byref(attr), ctypes.byref(error))
    if not stream:
        print(f"cannot open a playback stream (error {error.value})")
        return
    for index, (freq, seconds) in enumerate(schedule):
        total = int(seconds * RATE)
        for n0 in range(0, total, CHUNK):
            data = chunk_of(freq, n0, min(CHUNK, total - n0))
            pa.pa_simple_write(stream, data, len(data), ctypes.byref(error))
            if n0 == 0:
                started[index] = time.monotonic()
                latencies.append(pa.pa_simple_get_latency(stream, ctypes.byref(error)) / 1000.0)
player = threading.Thread(target=play, daemon=True)

# ---- the watcher --------------------------------------------------------------------------------
from x11_grab import grabber
# KORAVEL's note staff box: (134, 162)-(160, 263) on its screen, twice that in the window.
# gtkguitune's "Tune" read-out of the nearest note's frequency.
tuners = [("KORAVEL", grabber(wid, 2 * 134, 2 * 162, 2 * 27, 2 * 102), app_pid)]
if peer_wid:
    tuners.append(("gtkguitune", grabber(peer_wid, 388, 68, 100, 24), peer_pid))

def cpu_ns(pid):
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except OSError:
            pass
    return total

# The steady tone for the references and the CPU comes from paplay, as a user's player would
# play it: the player of the onsets, 2.5 ms at a time, has the sink hand over every 2.5 ms.
steady = subprocess.Popen(["paplay", "--device=" + sink, sys.argv[7]])
time.sleep(4.0)
references = [grab() for _, grab, _ in tuners]
time.sleep(0.5)
for (name, grab, _), reference in zip(tuners, references):
    if grab() != reference:
        sys.exit(f"{name}: the reading changes under a steady tone; no reference")
# CPU over 20 s of the steady tone, beside a bare recorder.
recorder = subprocess.Popen(["pacat", "--record", "--rate=10309", "--channels=1", "--format=float32le",
                             "--latency-msec=25"], stdout=subprocess.DEVNULL)
time.sleep(2.0)
before = [cpu_ns(pid) for _, _, pid in tuners] + [cpu_ns(recorder.pid)]
t0 = time.monotonic()
time.sleep(20.0)
after = [cpu_ns(pid) for _, _, pid in tuners] + [cpu_ns(recorder.pid)]
t1 = time.monotonic()
recorder.terminate()
recorder.wait()
steady.terminate()
steady.wait()
shares = [100 * (a - b) / 1e9 / (t1 - t0) for a, b in zip(after, before)]
for (name, _, _), share in zip(tuners, shares):
    print(f"cpu {name}: {share:.3f} % of one core over {t1 - t0:.1f} s, {share - shares[-1]:+.3f} % above the bare recorder")
print(f"cpu bare recorder (pacat, 10309 Hz, 25 ms): {shares[-1]:.3f} %")

player.start()
# Every grab from here to the end: (time, right or not) per tuner.
seen = [[] for _ in tuners]
while player.is_alive():
    for k, (_, grab, _) in enumerate(tuners):
        t = time.monotonic()
        seen[k].append((t, grab() == references[k]))
player.join()
print(f"player's stream latency: median {statistics.median(latencies):.1f} ms")

onset_segments = [i for i, (freq, _) in enumerate(schedule) if freq == 440]
for k, (name, _, _) in enumerate(tuners):
    delays = []
    for n, i in enumerate(onset_segments):
        start = started[i]
        end = started[i + 1]
        wrong_before = [right for t, right in seen[k] if started[i - 1] + 0.1 <= t < start]
        if not wrong_before or any(wrong_before):
            print(f"{name} onset {n + 1}: the reading was not off before the onset; left out")
            continue
        first = next((t for t, right in seen[k] if start <= t < end and right), None)
        if first is None:
            print(f"{name} onset {n + 1}: not right within the tone")
            continue
        delays.append(1000 * (first - start))
    if delays:
        deciles = statistics.quantiles(delays, n=10) if len(delays) > 1 else delays * 9
        print(f"{name}: onset to the right note on screen: median {statistics.median(delays):.0f} ms, "
              f"mean {statistics.mean(delays):.0f}, 10 % {deciles[0]:.0f}, 90 % {deciles[-1]:.0f}, "
              f"min {min(delays):.0f}, max {max(delays):.0f} ({len(delays)} onsets): "
              + " ".join(f"{x:.0f}" for x in delays))
PY
steps=${STEPS:-1024}
for step in $steps; do
  step_options=()
  [[ $step == 1024 ]] || step_options=(--set "BLOCKSTEP=$step")
  echo "== BLOCKSTEP=$step"
  SDL_AUDIODRIVER=pulseaudio "$bin" "${step_options[@]}" "${koravel_options[@]}" >"$work/koravel.out" 2>&1 &
  app=$!
  wait_window
  sleep 1.5
  xdotool mousemove --window "$id" 477 675 click 1
  xdotool mousemove 5 5
  peer_id=0
  if ((peer)); then
    # gtkguitune reads /dev/dsp; PulseAudio's OSS emulation gives it the server's default source.
    LD_PRELOAD=$dsp gtkguitune >"$work/gtkguitune.out" 2>&1 &
    peer_pid=$!
    also_stop+=("$peer_pid")
    peer_id=$(timeout 20 xdotool search --sync --onlyvisible --name '^gtkguitune$' | head -n 1)
    [[ -n $peer_id ]] || { echo "no gtkguitune window within 20 s" >&2; exit 1; }
    # Its window opens at 0,0, above KORAVEL's (which SDL centres): its tune read-out stays clear of
    # KORAVEL's note staff.
    sleep 1
  fi
  PYTHONPATH="$bench" /usr/bin/python3 "$work/measure.py" "$id" "$peer_id" "$KORAVEL_SINK" "$onsets" "$app" "${peer_pid:-0}" "$work/steady.wav"
  xdotool mousemove --window "$id" 20 20 key Escape
  for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  app=""
  if ((peer)); then
    kill "$peer_pid" 2>/dev/null || true
    wait "$peer_pid" 2>/dev/null || true
  fi
done
