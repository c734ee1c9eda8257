#!/usr/bin/env python3
"""Render monophonic melodies with their ground truth, to measure the tuner's --notes.

usage: render_melodies.py [-h] [--set dev|heldout|check|all] [--jobs N] [--list] FOLDER

Each melody is a small MIDI file this script writes, rendered by fluidsynth (no reverb, no
chorus) and made mono 44.1 kHz 16-bit with its peak at -6 dBFS by sox. Beside every
<name>.wav the script writes <name>.tsv, the notes as played: `onset<TAB>offset<TAB>midi
<TAB>repeated`, seconds from the start of the file, repeated 1 when the note has the MIDI
number of the note before it (a re-attack).

A melody mixes phrases of these kinds, chosen by a seeded generator: repeated pitches
(2 to 4 re-attacks, legato or detached), legato steps, staccato, a fast run (120-200 ms
notes), long notes (0.8-2 s) and rests (0.25-0.8 s). Velocities vary from 60 to 115.

Sets:
  dev      the TimGM6mb sound font, 12 instruments, 4 melodies each (seeds 1000+)
  heldout  the MuseScore General sound font, 16 instruments (9 not in dev), 4 other
           melodies each (seeds 5000+)
  check    the MuseScore General sound font, 12 instruments, 4 melodies each of seeds no
           other set uses (9000+): a second held-out set, for a last look only

`all` is dev and heldout. Names: <set>-<font>-<instrument>-<k>.wav, for example dev-tim-cello-2.wav.
The output is deterministic. Exit codes: 0 done, 1 a render failed, 2 bad usage or a missing
tool or sound font.
"""

import argparse
import os
import random
import sys
import tempfile

from midi_render import midi_file, render_all, run, tools_missing

RATE = 44100
FONTS = {
    "tim": "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "msg": "/usr/share/sounds/sf3/MuseScore_General_Full.sf3",
}

# name, General MIDI program (0-based), lowest and highest MIDI note played.
INSTRUMENTS = {
    "piano": (0, 40, 84),
    "harpsichord": (6, 41, 81),
    "organ": (19, 43, 79),
    "accordion": (21, 48, 79),
    "nylonguitar": (24, 40, 76),
    "steelguitar": (25, 40, 76),
    "electricguitar": (27, 40, 79),
    "acousticbass": (32, 28, 55),
    "electricbass": (33, 28, 57),
    "violin": (40, 55, 88),
    "viola": (41, 48, 76),
    "cello": (42, 36, 69),
    "harp": (46, 43, 84),
    "trumpet": (56, 55, 79),
    "trombone": (57, 40, 67),
    "frenchhorn": (60, 41, 72),
    "altosax": (65, 49, 76),
    "tenorsax": (66, 44, 72),
    "oboe": (68, 58, 86),
    "clarinet": (71, 50, 84),
    "flute": (73, 60, 91),
    "banjo": (105, 48, 76),
}
DEV_INSTRUMENTS = ["piano", "nylonguitar", "steelguitar", "electricbass", "violin", "cello",
                   "trumpet", "trombone", "altosax", "clarinet", "flute", "organ"]
HELDOUT_INSTRUMENTS = ["piano", "nylonguitar", "electricguitar", "acousticbass", "violin",
                       "viola", "cello", "harp", "trumpet", "frenchhorn", "tenorsax", "oboe",
                       "clarinet", "flute", "accordion", "banjo"]
CHECK_INSTRUMENTS = ["piano", "harpsichord", "steelguitar", "electricbass", "violin", "cello",
                     "trombone", "altosax", "tenorsax", "oboe", "flute", "frenchhorn"]
MELODIES = 4
SETS = {
    "dev": ("tim", DEV_INSTRUMENTS, 1000),
    "heldout": ("msg", HELDOUT_INSTRUMENTS, 5000),
    "check": ("msg", CHECK_INSTRUMENTS, 9000),
}
LEAD_IN = 0.5          # seconds of silence before the first note
TAIL = 1.5             # seconds after the last note-off






def quantise(seconds):
    """Times as the MIDI file keeps them (1/960 s)."""
    return round(seconds * 960) / 960.0


def melody(seed, low, high):
    """[(onset, offset, midi, velocity)]: phrases of the kinds in the module's description."""
    rng = random.Random(seed)
    notes, t = [], LEAD_IN
    pitch = rng.randint(low + 3, high - 3)

    def step(p, size=None):
        size = size if size is not None else rng.choice([-4, -3, -2, -2, -1, -1, 1, 1, 2, 2, 3, 5, -5, 7])
        p += size
        if p < low or p > high:
            p -= 2 * size
        return min(max(p, low), high)

    def play(length, gap_share, p):
        nonlocal t
        velocity = rng.randint(60, 115)
        sounding = max(0.06, length * (1.0 - gap_share))
        notes.append((quantise(t), quantise(t + sounding), p, velocity))
        t += length

    kinds = ["repeat", "legato", "staccato", "run", "long", "repeat", "rest"]
    while len(notes) < 26:
        kind = rng.choice(kinds)
        if kind == "repeat":
            length = rng.choice([0.2, 0.25, 0.3, 0.4, 0.5])
            gap = rng.choice([0.0, 0.1, 0.3, 0.5])
            for _ in range(rng.randint(2, 4)):
                play(length, gap, pitch)
            pitch = step(pitch)
        elif kind == "legato":
            for _ in range(rng.randint(3, 5)):
                play(rng.choice([0.3, 0.4, 0.5, 0.6]), 0.0, pitch)
                pitch = step(pitch)
        elif kind == "staccato":
            for _ in range(rng.randint(3, 5)):
                play(rng.choice([0.25, 0.3, 0.4]), rng.choice([0.5, 0.6]), pitch)
                pitch = step(pitch)
        elif kind == "run":
            length = rng.choice([0.12, 0.14, 0.16, 0.18, 0.2])
            direction = rng.choice([-1, 1])
            for _ in range(rng.randint(4, 8)):
                play(length, 0.05, pitch)
                pitch = step(pitch, direction * rng.choice([1, 2, 2]))
        elif kind == "long":
            play(rng.choice([0.8, 1.2, 1.6, 2.0]), 0.05, pitch)
            pitch = step(pitch)
        elif kind == "rest" and notes:
            t += rng.choice([0.25, 0.4, 0.6, 0.8])
    return notes


def plan(which):
    jobs = []
    for name in (["dev", "heldout"] if which == "all" else [which]):
        font, instruments, base = SETS[name]
        for i, instrument in enumerate(instruments):
            for k in range(MELODIES):
                seed = base + 100 * i + k
                jobs.append(("%s-%s-%s-%d" % (name, font, instrument, k + 1), font, instrument, seed))
    return jobs




def render(job, folder):
    stem, font, instrument, seed = job
    program, low, high = INSTRUMENTS[instrument]
    notes = melody(seed, low, high)
    end = notes[-1][1] + TAIL
    with tempfile.TemporaryDirectory(prefix="render_melodies.") as tmp:
        mid = os.path.join(tmp, "melody.mid")
        raw = os.path.join(tmp, "raw.wav")
        with open(mid, "wb") as f:
            f.write(midi_file(program, notes, end))
        run(["fluidsynth", "-ni", "-q", "-R", "0", "-C", "0", "-g", "0.5",
             "-r", str(RATE), "-T", "wav", "-F", raw, FONTS[font], mid])
        run(["sox", "-R", "-D", raw, "-r", str(RATE), "-b", "16", "-c", "1",
             os.path.join(folder, stem + ".wav"), "remix", "-", "gain", "-n", "-6",
             "pad", "0", "%.3f" % end, "trim", "0", "%.3f" % end])
    with open(os.path.join(folder, stem + ".tsv"), "w") as f:
        f.write("# onset\toffset\tmidi\trepeated\n")
        previous = None
        for onset, offset, midi, _ in notes:
            f.write("%.4f\t%.4f\t%d\t%d\n" % (onset, offset, midi, 1 if midi == previous else 0))
            previous = midi
    return stem


def main():
    parser = argparse.ArgumentParser(
        description="Render monophonic melodies (WAV) and their notes (TSV) with fluidsynth.",
        epilog="Exit codes: 0 done, 1 a render failed, 2 bad usage or a missing tool or font.")
    parser.add_argument("folder", help="folder to write to (created if needed)")
    parser.add_argument("--set", default="all", choices=["dev", "heldout", "check", "all"],
                        help="which melodies (default all: dev and heldout)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1,
                        help="renders run in parallel (default: the number of CPUs)")
    parser.add_argument("--list", action="store_true", help="print the names and exit")
    args = parser.parse_args()
    if args.jobs < 1:
        parser.error("--jobs wants at least 1")

    jobs = plan(args.set)
    if args.list:
        for job in jobs:
            print(job[0])
        return 0
    if tools_missing("render_melodies", sorted({FONTS[SETS[s][0]] for s in SETS if args.set in (s, "all")})):
        return 2
    os.makedirs(args.folder, exist_ok=True)

    failed = render_all("render_melodies",
                        [(job[0], lambda job=job: render(job, args.folder)) for job in jobs], args.jobs)
    print("render_melodies: %d melodies in %s%s" % (len(jobs) - failed, args.folder,
                                                   ", %d failed" % failed if failed else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
