#!/usr/bin/env python3
"""Render a development set of labelled single-note WAV files for the tuner.

usage: render_notes.py [-h] [--quick] [--jobs N] [--gain G] [--peak-db DB] [--list] FOLDER

Every file is 1.5 s of mono 44.1 kHz 16-bit sound: 0.2 s of silence, the note from
0.2 s to its note-off at 1.4 s, then whatever the instrument's release leaves.
A file is named <source>-<instrument>_<note><octave>.wav, for example tim-cello_G2.wav
or msg-piano_Cs4.wav: the note is the last '_' field, a sharp is written 's'
(Cs4 is C#4), octaves are scientific pitch (A4 = 440 Hz = MIDI 69, C4 = MIDI 60).

Sources:
  tim-   fluidsynth with the TimGM6mb sound font
  msg-   fluidsynth with the MuseScore General sound font
  synth- tones made with sox: sine, missingfund (harmonics 2..8 only),
         weakfund (fundamental 20 dB below harmonics 2..4)

The output is deterministic: the same files, byte for byte, on every run.
Exit codes: 0 done, 1 a render failed, 2 bad usage or a missing tool or font.
"""

import argparse
import os
import sys
import tempfile

import midi_render
from midi_render import render_all, run, tools_missing

RATE = 44100
LENGTH_SAMPLES = 66150          # 1.5 s
NOTE_ON_S = 0.2
NOTE_OFF_S = 1.4

FONTS = [
    ("tim", "/usr/share/sounds/sf2/TimGM6mb.sf2"),
    ("msg", "/usr/share/sounds/sf3/MuseScore_General_Full.sf3"),
]

# name, General MIDI program (0-based), lowest and highest MIDI note of the usual range.
INSTRUMENTS = [
    ("piano", 0, 21, 105),
    ("harpsichord", 6, 29, 89),
    ("organ", 19, 36, 96),
    ("nylonguitar", 24, 40, 84),
    ("steelguitar", 25, 40, 84),
    ("acousticbass", 32, 28, 60),
    ("electricbass", 33, 28, 64),
    ("violin", 40, 55, 96),
    ("viola", 41, 48, 84),
    ("cello", 42, 36, 76),
    ("contrabass", 43, 28, 60),
    ("trumpet", 56, 54, 84),
    ("trombone", 57, 40, 74),
    ("tuba", 58, 28, 62),
    ("frenchhorn", 60, 35, 77),
    ("altosax", 65, 49, 80),
    ("tenorsax", 66, 44, 75),
    ("oboe", 68, 58, 91),
    ("bassoon", 70, 34, 75),
    ("clarinet", 71, 50, 91),
    ("flute", 73, 60, 96),
]
STEP = 5                        # semitones between the notes of one instrument
QUICK_INSTRUMENTS = ["piano", "electricbass", "nylonguitar", "cello", "contrabass",
                     "violin", "trombone", "flute", "organ"]

# kind, MIDI note; see synth_command for the partials of each kind.
SYNTH_TONES = [
    ("sine", 28), ("sine", 45), ("sine", 57), ("sine", 69), ("sine", 76), ("sine", 84),
    ("sine", 96),
    ("missingfund", 33), ("missingfund", 40), ("missingfund", 45), ("missingfund", 50),
    ("missingfund", 55), ("missingfund", 57), ("missingfund", 64),
    ("weakfund", 31), ("weakfund", 35), ("weakfund", 40), ("weakfund", 45),
    ("weakfund", 50), ("weakfund", 60),
]
QUICK_SYNTH = [("sine", 40), ("sine", 69), ("missingfund", 45), ("missingfund", 50),
               ("weakfund", 40), ("weakfund", 33)]

NAMES = ["C", "Cs", "D", "Ds", "E", "F", "Fs", "G", "Gs", "A", "As", "B"]


def note_label(midi):
    """MIDI 61 -> 'Cs4'."""
    return "%s%d" % (NAMES[midi % 12], midi // 12 - 1)


def frequency(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)




def midi_file(program, note, velocity=100):
    """A format-0 standard MIDI file: one program change, one note from 0.2 s to 1.4 s."""
    return midi_render.midi_file(program, [(NOTE_ON_S, NOTE_OFF_S, note, velocity)], 1.6)


def sox_finish(peak_db):
    """sox effects that make mono, normalise and cut to exactly 1.5 s."""
    effects = ["remix", "-"]
    if peak_db is not None:
        effects += ["gain", "-n", str(peak_db)]
    return effects + ["pad", "0", "1.5", "trim", "0", "%ds" % LENGTH_SAMPLES]


def synth_command(kind, midi, out, peak_db):
    f0 = frequency(midi)
    if kind == "sine":
        partials = [(1, 1.0)]
    elif kind == "missingfund":
        partials = [(k, 1.0 / k) for k in range(2, 9)]
    elif kind == "weakfund":
        partials = [(1, 0.1), (2, 1.0), (3, 1.0), (4, 1.0), (5, 0.5), (6, 0.33)]
    else:
        raise ValueError(kind)
    partials = [(k, a) for k, a in partials if k * f0 < RATE / 2 * 0.9]
    tone = NOTE_OFF_S - NOTE_ON_S
    cmd = ["sox", "-R", "-D", "-r", str(RATE), "-n", "-r", str(RATE), "-b", "16", out, "synth", "%.3f" % tone]
    for k, _ in partials:
        cmd += ["sine", "%.6f" % (k * f0)]
    cmd += ["remix", ",".join("%dv%.4f" % (i + 1, a) for i, (_, a) in enumerate(partials))]
    cmd += ["fade", "0.01", "%.3f" % tone, "0.05", "pad", "%.3f" % NOTE_ON_S, "0"]
    return cmd + sox_finish(peak_db)[2:]


def plan(quick):
    """The list of (file name, job) to render, in a fixed order."""
    jobs = []
    for prefix, font in FONTS:
        for name, program, low, high in INSTRUMENTS:
            if quick and name not in QUICK_INSTRUMENTS:
                continue
            notes = list(range(low, high + 1, STEP))
            if quick:
                notes = [notes[1], notes[len(notes) // 2], notes[-2]]
            for midi in notes:
                jobs.append(("%s-%s_%s.wav" % (prefix, name, note_label(midi)),
                             ("font", font, program, midi)))
    for kind, midi in (QUICK_SYNTH if quick else SYNTH_TONES):
        jobs.append(("synth-%s_%s.wav" % (kind, note_label(midi)), ("synth", kind, midi)))
    return jobs




def render(name, job, folder, gain, peak_db):
    out = os.path.join(folder, name)
    if job[0] == "synth":
        run(synth_command(job[1], job[2], out, peak_db))
        return name
    _, font, program, midi = job
    with tempfile.TemporaryDirectory(prefix="render_notes.") as tmp:
        mid = os.path.join(tmp, "note.mid")
        raw = os.path.join(tmp, "raw.wav")
        with open(mid, "wb") as f:
            f.write(midi_file(program, midi))
        # No reverb or chorus: the dry note, as a clip-on pick-up would hear it.
        run(["fluidsynth", "-ni", "-q", "-R", "0", "-C", "0", "-g", str(gain),
             "-r", str(RATE), "-T", "wav", "-F", raw, font, mid])
        run(["sox", "-R", "-D", raw, "-r", str(RATE), "-b", "16", "-c", "1", out]
            + sox_finish(peak_db))
    return name


def main():
    parser = argparse.ArgumentParser(
        description="Render labelled single-note WAV files (1.5 s, mono, 44.1 kHz, 16-bit) "
                    "with fluidsynth and sox. Names: <source>-<instrument>_<note><octave>.wav, "
                    "sharps as 's' (piano_Cs4 is C#4), A4 = 440 Hz = MIDI 69.",
        epilog="Exit codes: 0 done, 1 a render failed, 2 bad usage or a missing tool or font.")
    parser.add_argument("folder", help="folder to write the WAV files to (created if needed)")
    parser.add_argument("--quick", action="store_true", help="a small subset of about 60 files")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1,
                        help="renders run in parallel (default: the number of CPUs)")
    parser.add_argument("--gain", type=float, default=0.5, help="fluidsynth master gain (default 0.5)")
    parser.add_argument("--peak-db", default="-6",
                        help="normalise each file's peak to this many dBFS, or 'off' (default -6)")
    parser.add_argument("--list", action="store_true", help="print the file names and exit")
    args = parser.parse_args()

    peak_db = None if args.peak_db == "off" else args.peak_db
    if peak_db is not None:
        try:
            float(peak_db)
        except ValueError:
            parser.error("--peak-db wants a number or 'off'")
    if args.jobs < 1:
        parser.error("--jobs wants at least 1")

    jobs = plan(args.quick)
    if args.list:
        for name, _ in jobs:
            print(name)
        return 0

    if tools_missing("render_notes", [font for _, font in FONTS]):
        return 2
    os.makedirs(args.folder, exist_ok=True)

    failed = render_all("render_notes", [(name, lambda name=name, job=job: render(
        name, job, args.folder, args.gain, peak_db)) for name, job in jobs], args.jobs)
    print("%d files in %s%s" % (len(jobs) - failed, args.folder,
                                ", %d failed" % failed if failed else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
