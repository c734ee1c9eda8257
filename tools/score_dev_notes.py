#!/usr/bin/env python3
"""Scores the tuner's estimators, and aubio's, on rendered notes (see render_dev_notes.py).

Each note file runs through the real program, headless, with CALIBRATE=OFF (the start-up is
short, so the frames from 0.4 s of the file on are there) and ESTIMATOR set. The log's time is
machine time; the offset to the file's position is measured first on a chirp whose reading
tells the time. A note's reading is the median (the lower middle one) frequency of the frames whose block centre lies
in 0.4..1.2 s of the file; when fewer than half of those frames name a note in range, the note
counts as not read.

    score_dev_notes.py NOTES_DIR KORAVEL_BINARY [--group dev|heldout|final|all] [--aubio]
"""
import argparse
import concurrent.futures as cf
import math
import os
import statistics
import subprocess
import tempfile
import wave

import numpy as np

RATE = 10309
BLOCK = 1024 / 10309.28
WINDOW = (0.4, 1.2)


def run_log(binary, wav, estimator, seconds, work):
    with open(os.path.join(work, "KORAVEL.INI"), "w") as f:
        f.write(f"CALIBRATE=OFF\nESTIMATOR={estimator}\n")
    log = os.path.join(work, "frames.log")
    subprocess.run([binary, "--headless", f"--input={wav}", f"--seconds={seconds}", f"--log={log}"],
                   cwd=work, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    rows = []
    with open(log) as f:
        for line in f:
            if line.startswith("#"):
                continue
            p = line.rstrip("\n").split("\t")
            rows.append((float(p[1]), float(p[4]), int(p[5]), p[9]))
    return rows


def measure_offset(binary, work):
    """Machine time of a frame's hand-over minus the file time of its block's centre."""
    t = np.arange(int(3 * RATE)) / RATE
    chirp = 0.5 * np.sin(2 * np.pi * (200 * t + 50 * t * t))  # 200 Hz + 100 Hz/s
    path = os.path.join(work, "chirp.wav")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes((chirp * 32767).astype("<i2").tobytes())
    rows = run_log(binary, path, "PEAK", 2.5, work)
    offsets = [time - (freq - 200) / 100 for time, freq, note, rng in rows[2:] if 250 < freq < 450]
    return statistics.median(offsets)


def reading(rows, offset):
    frames = [(f, r) for time, f, n, r in rows if WINDOW[0] <= time - offset <= WINDOW[1]]
    named = [f for f, r in frames if r == "ok" and f > 0]
    if not frames or len(named) * 2 < len(frames):
        return None
    return statistics.median_low(named)


def aubio_reading(wav, method):
    out = subprocess.run(["aubiopitch", "-i", wav, "-p", method, "-B", "1024", "-H", "256", "-r", "0"],
                         check=True, capture_output=True, text=True).stdout.split("\n")
    frames = []
    for line in out:
        p = line.split()
        if len(p) == 2:
            centre = float(p[0]) + 512 / RATE
            if WINDOW[0] <= centre <= WINDOW[1]:
                frames.append(float(p[1]))
    named = [f for f in frames if f > 25]
    if not frames or len(named) * 2 < len(frames):
        return None
    return statistics.median_low(named)


def measured_pitch(wav, midi):
    """The file's own pitch over 0.4..1.2 s, from a long zero-padded spectrum: the strongest of
    the first four harmonics near the written note, interpolated on log power, divided by its
    number. Sampled instruments are often a few cents off their written note; cents measured
    against this show the estimator's own error."""
    with wave.open(wav) as w:
        x = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64)
    x = x[round(WINDOW[0] * RATE):round(WINDOW[1] * RATE)]
    x = x * np.hanning(len(x))
    size = 1 << 18
    power = np.abs(np.fft.rfft(x, size)) ** 2 + 1e-9
    hz = RATE / size
    nominal = 440.0 * 2 ** ((midi - 69) / 12)
    best = None
    for k in range(1, 5):
        centre = k * nominal / hz
        if centre * hz > RATE / 2 - 50:
            break
        lo, hi = int(centre * 0.97), int(centre * 1.03) + 1
        i = lo + int(np.argmax(power[lo:hi]))
        if best is None or power[i] > best[0]:
            a, b, c = np.log(power[i - 1:i + 2])
            offset = 0.5 * (a - c) / (a - 2 * b + c)
            best = (power[i], (i + offset) * hz / k)
    return best[1]


def judge(freq, midi):
    """('right'|'octave'|'other'|'none', cents from the right note or None)."""
    if freq is None:
        return "none", None
    semis = 12 * math.log2(freq / 440.0) + 69 - midi
    nearest = round(semis)
    if nearest == 0:
        return "right", 100 * semis
    if nearest % 12 == 0 or nearest in (19, -19, 28, -28):  # octaves, twelfths, a 5th harmonic
        return "octave", None
    return "other", None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("notes")
    parser.add_argument("binary")
    parser.add_argument("--group", default="all")
    parser.add_argument("--aubio", action="store_true")
    parser.add_argument("--methods", default="PEAK,HARMONIC")
    parser.add_argument("--list", action="store_true", help="print every note not read right")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    index = []
    with open(os.path.join(args.notes, "index.tsv")) as f:
        next(f)
        for line in f:
            file, font, instrument, midi, group = line.rstrip("\n").split("\t")
            if args.group in ("all", group):
                index.append((os.path.join(args.notes, file), font, instrument, int(midi), group))
    with tempfile.TemporaryDirectory() as work:
        offset = measure_offset(binary, work)
    print(f"log time - file time of block centre: {offset:.3f} s")

    methods = args.methods.split(",") + (["aubio-yin", "aubio-yinfft"] if args.aubio else [])

    def one(item):
        wav, font, instrument, midi, group = item
        results = {}
        with tempfile.TemporaryDirectory() as work:
            for method in methods:
                if method.startswith("aubio-"):
                    freq = aubio_reading(wav, method[6:])
                else:
                    freq = reading(run_log(binary, wav, method, 1.6 + offset, work), offset)
                results[method] = (freq, judge(freq, midi))
        results["measured"] = measured_pitch(wav, midi)
        return item, results

    with cf.ThreadPoolExecutor(max_workers=os.cpu_count()) as pool:
        scored = list(pool.map(one, index))

    def table(rows, title):
        print(f"\n{title}")
        print(f"{'':16}" + "".join(f"{m:>37}" for m in methods))
        print(f"{'':16}" + "".join(f"{'right  oct  none  |c|med  |c-own|':>37}" for _ in methods))
        groups = {}
        for item, res in rows:
            groups.setdefault(item[2], []).append(res)
        groups["ALL"] = [res for _, res in rows]
        for name, results in groups.items():
            line = f"{name:16}"
            for m in methods:
                verdicts = [r[m][1] for r in results]
                right = [c for v, c in verdicts if v == "right"]
                octave = sum(1 for v, _ in verdicts if v == "octave")
                none = sum(1 for v, _ in verdicts if v == "none")
                med = statistics.median(abs(c) for c in right) if right else float("nan")
                own = [abs(1200 * math.log2(r[m][0] / r["measured"])) for r in results if r[m][1][0] == "right"]
                own_med = statistics.median(own) if own else float("nan")
                line += f"{100 * len(right) / len(verdicts):9.1f}% {octave:4d} {none:5d} {med:8.2f} {own_med:8.2f}"
            print(line + f"   n={len(results)}")

    for group in ("dev", "heldout", "final"):
        rows = [s for s in scored if s[0][4] == group]
        if rows:
            table(rows, f"{group} instruments")
    if args.list:
        for item, res in scored:
            for m in methods:
                freq, (v, c) = res[m]
                if v != "right":
                    print(f"{m:14} {item[1]:9} {item[2]:12} {item[3]:3} {v:6} {freq}")


if __name__ == "__main__":
    main()
