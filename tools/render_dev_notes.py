#!/usr/bin/env python3
"""Renders single sampled-instrument notes for scoring pitch estimators.

Every note is a file of 1.5 s at the card's rate: 0.2 s of silence, the note from 0.2 s to
1.4 s, then its release. All the notes of one sound font come from one fluidsynth run (loading
a compressed font costs more than rendering): each sits in a slot of 3 s that ends with
"all sound off", and the slots are cut apart and scaled so that the part a tuner is scored on
(0.4 s to 1.2 s) peaks at half full scale; a louder attack before it is clipped.

    render_dev_notes.py OUT_DIR [--set dev|heldout|final|all]

writes OUT_DIR/<font>/<instrument>_<midi note>.wav and OUT_DIR/index.tsv.
"""
import argparse
import os
import struct
import subprocess
import sys
import tempfile
import wave

import numpy as np

RATE = 10309
SLOT = 3.0
KEEP = 1.5
FONTS = {
    "timgm6mb": "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "musescore": "/usr/share/sounds/sf3/MuseScore_General.sf3",
    "fluidr3": "/usr/share/sounds/sf2/FluidR3_GM.sf2",
}
# name: (GM program, lowest MIDI note, highest MIDI note); the tuner accepts MIDI 22..108.
DEV = {
    "piano": (0, 22, 108), "nylonguitar": (24, 40, 84), "fingerbass": (33, 28, 67),
    "cello": (42, 36, 76), "trumpet": (56, 54, 84), "clarinet": (71, 50, 91),
    "flute": (73, 60, 96), "churchorgan": (19, 24, 96), "violin": (40, 55, 100),
}
HELDOUT = {
    "harpsichord": (6, 29, 89), "steelguitar": (25, 40, 84), "acousticbass": (32, 28, 60),
    "contrabass": (43, 28, 60), "viola": (41, 48, 88), "trombone": (57, 40, 72),
    "tuba": (58, 28, 58), "altosax": (65, 49, 81), "oboe": (68, 58, 91),
    "bassoon": (70, 34, 75), "frenchhorn": (60, 41, 77), "harp": (46, 24, 103),
    "vibraphone": (11, 53, 89), "accordion": (21, 41, 89),
}
# Instruments kept out of sight until the method was settled: the figures that count.
FINAL = {
    "epiano": (4, 28, 100), "clavinet": (7, 36, 96), "celesta": (8, 60, 108), "marimba": (12, 45, 96),
    "cleanguitar": (27, 40, 84), "fretlessbass": (35, 28, 67), "pizzicato": (45, 36, 96),
    "strings": (48, 28, 96), "choir": (52, 48, 79), "mutedtrumpet": (59, 52, 82),
    "tenorsax": (66, 44, 76), "baritonesax": (67, 36, 69), "englishhorn": (69, 52, 81),
    "piccolo": (72, 74, 108), "recorder": (74, 60, 96), "banjo": (105, 48, 84),
}
STEP = 5  # semitones between the notes of one instrument


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def midi_file(notes, path):
    """notes: list of (program, note); 960 ticks a second."""
    ticks_per_second = 960
    events = b""
    last = 0

    def at(seconds, data):
        nonlocal events, last
        tick = round(seconds * ticks_per_second)
        events += vlq(tick - last) + data
        last = tick

    for i, (program, note) in enumerate(notes):
        start = i * SLOT
        at(start, bytes([0xC0, program]))
        at(start + 0.2, bytes([0x90, note, 100]))
        at(start + 1.4, bytes([0x80, note, 0]))
        at(start + SLOT - 0.1, bytes([0xB0, 120, 0]))
    at(len(notes) * SLOT, b"\xff\x2f\x00")
    track = b"MTrk" + struct.pack(">I", len(events)) + events
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480)  # 120 bpm: 960 ticks a second
    with open(path, "wb") as f:
        f.write(header + track)


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(samples.astype("<i2").tobytes())


def render_font(font, path, instruments, out_dir):
    notes = []
    names = []
    for name, (program, low, high) in instruments.items():
        for note in range(low, high + 1, STEP):
            notes.append((program, note))
            names.append((name, note))
    with tempfile.TemporaryDirectory() as tmp:
        mid = os.path.join(tmp, "notes.mid")
        raw = os.path.join(tmp, "notes.wav")
        midi_file(notes, mid)
        subprocess.run(["fluidsynth", "-ni", "-q", "-R", "0", "-C", "0", "-g", "0.5", "-r", str(RATE),
                        "-F", raw, path, mid], check=True, stdout=subprocess.DEVNULL)
        with wave.open(raw) as w:
            data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").reshape(-1, w.getnchannels())
    mono = data.astype(np.float64).mean(axis=1)
    os.makedirs(os.path.join(out_dir, font), exist_ok=True)
    rows = []
    slot = round(SLOT * RATE)
    keep = round(KEEP * RATE)
    for i, (name, note) in enumerate(names):
        cut = mono[i * slot:i * slot + keep]
        if len(cut) < keep:
            cut = np.pad(cut, (0, keep - len(cut)))
        peak = np.max(np.abs(cut[round(0.4 * RATE):round(1.2 * RATE)]))
        if peak < 1:
            print(f"silent: {font} {name} {note}", file=sys.stderr)
            continue
        file = os.path.join(font, f"{name}_{note}.wav")
        write_wav(os.path.join(out_dir, file), np.clip(np.round(cut * (16384 / peak)), -32768, 32767))
        rows.append((file, font, name, note))
    return rows


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out_dir")
    parser.add_argument("--set", choices=["dev", "heldout", "final", "all"], default="all")
    args = parser.parse_args()
    rows = []
    for font, path in FONTS.items():
        instruments = {}
        if args.set in ("dev", "all"):
            instruments.update({k: v for k, v in DEV.items()})
        if args.set in ("heldout", "all"):
            instruments.update({k: v for k, v in HELDOUT.items()})
        if args.set in ("final", "all"):
            instruments.update({k: v for k, v in FINAL.items()})
        rows += [(f, fo, n, m, "dev" if n in DEV else "heldout" if n in HELDOUT else "final") for f, fo, n, m in
                 render_font(font, path, instruments, args.out_dir)]
    with open(os.path.join(args.out_dir, "index.tsv"), "w") as f:
        f.write("file\tfont\tinstrument\tmidi\tgroup\n")
        for row in rows:
            f.write("\t".join(map(str, row)) + "\n")
    print(f"{len(rows)} notes in {args.out_dir}")


if __name__ == "__main__":
    main()
