#!/usr/bin/env python3
"""Score the tuner's pitch readings over a folder of labelled single-note WAV files.

usage: score_notes.py [-h] [--program PATH] [--estimator LIST] [--window A:B]
                      [--time-offset S] [--set KEY=VALUE] [--aubio] [--jobs N]
                      [--csv] [--files] [--manifest FILE] [FOLDER]

Each file is run through `koravel --headless --input=FILE --log=LOG` in a scratch folder
whose KORAVEL.INI selects the estimator (ESTIMATOR = <mode>; PEAK writes no such line)
plus any --set lines. The file's reading is the median frequency of the logged frames whose
block lies inside the window (log time minus --time-offset), with range `ok` and a note
name; with an even count the lower middle value is taken, so the reading is always one a
frame gave. That frequency is named by the 12-TET rule with A4 = 440 Hz:
midi = round(69 + 12 log2(f / 440)).

The label is the last '_' field of the file name (cello_G2.wav, tim-piano_Cs4.wav; 's' or
'#' for a sharp, scientific octaves, A4 = MIDI 69) or comes from --manifest lines
`file<TAB>note`. Results per instrument family (the name before the last '_', with any
`<source>-` prefix folded in), per source and overall:
  right    the reading names the labelled note
  octave   off by 12, 24 or 36 semitones
  fifth    off by 7 or 19 semitones (a fifth or a twelfth, either way)
  other    any other wrong note
  none     no frame in the window gave a note
  |c|      median |cents| of right readings from the labelled note's 12-TET pitch

Exit codes: 0 done, 1 some runs failed, 2 bad usage or the program is missing.
"""

import argparse
import concurrent.futures
import csv
import math
import os
import re
import shutil
import statistics
import subprocess
import sys

import koravel_run
from koravel_run import Failure

AUBIO_METHODS = ["yin", "yinfft", "mcomb", "schmitt", "fcomb", "specacf"]
NAMES = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]
LABEL = re.compile(r"^([A-Ga-g])(s|#)?(-?\d+)$")
STEMS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
CLASSES = ["right", "octave", "fifth", "other", "none"]


def parse_note(text):
    """'Cs4', 'C#4' or 'A4' -> MIDI number, or None."""
    m = LABEL.match(text.strip())
    if not m:
        return None
    return STEMS[m.group(1).upper()] + (1 if m.group(2) else 0) + 12 * (int(m.group(3)) + 1)


def midi_name(midi):
    return "%s%d" % (NAMES[midi % 12], midi // 12 - 1)


def midi_of(freq):
    return int(round(69 + 12 * math.log2(freq / 440.0)))


def classify(truth, freq):
    """The class of a reading and its cents from the labelled note."""
    if freq is None:
        return "none", None
    d = midi_of(freq) - truth
    cents = 1200 * math.log2(freq / (440.0 * 2 ** ((truth - 69) / 12.0)))
    if d == 0:
        return "right", cents
    if abs(d) in (12, 24, 36):
        return "octave", cents
    if abs(d) in (7, 19):
        return "fifth", cents
    return "other", cents


def pick(readings):
    """Median of a list of frequencies (lower middle one for an even count), or None."""
    return statistics.median_low(readings) if readings else None


def read_log(path, window, offset):
    """The frequencies of the frames inside the window from a koravel --log file."""
    columns, rows = None, []
    with open(path, encoding="ascii", errors="replace") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if line.startswith("#"):
                columns = line.lstrip("#").split()
                continue
            if line and columns:
                rows.append(dict(zip(columns, line.split("\t"))))
    if columns is None:
        raise Failure("the log has no header line")
    for key in ("time", "frequency", "name", "range"):
        if key not in columns:
            raise Failure("the log has no %s column" % key)
    times = [float(r["time"]) - offset for r in rows]
    steps = [b - a for a, b in zip(times, times[1:]) if b > a]
    block = statistics.median(steps) if steps else 1024 / 10240.0
    start, end = window
    return [float(r["frequency"]) for r, t in zip(rows, times)
            if start <= t and t + block <= end + 1e-6
            and r["range"] == "ok" and r["name"] != "-" and float(r["frequency"]) > 0]


def run_koravel(program, wav, mode, settings, window, offset):
    return koravel_run.run_koravel(program, wav, mode, settings, "--log=run.log", 120, "score_notes.",
                                   lambda log: pick(read_log(log, window, offset)))


def run_aubio(method, wav, window):
    result = subprocess.run(["aubiopitch", "-i", wav, "-p", method, "-u", "Hz"],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    if result.returncode != 0:
        raise Failure("aubiopitch ended with code %d: %s" % (
            result.returncode, result.stderr.decode(errors="replace").strip()[-300:]))
    start, end = window
    readings = []
    for line in result.stdout.decode(errors="replace").splitlines():
        parts = line.split()
        if len(parts) >= 2:
            t, f = float(parts[0]), float(parts[1])
            if start <= t <= end and f > 0:
                readings.append(f)
    return pick(readings)


def labelled_files(folder, manifest):
    """[(path, instrument, midi)] from a manifest or from the names in a folder."""
    items = []
    if manifest:
        base = os.path.dirname(os.path.abspath(manifest))
        with open(manifest, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                line = line.rstrip("\r\n")
                if not line.strip() or line.startswith("#"):
                    continue
                parts = line.split("\t")
                midi = parse_note(parts[1]) if len(parts) == 2 else None
                if midi is None:
                    raise Failure("%s:%d: want `file<TAB>note`" % (manifest, number))
                path = parts[0] if os.path.isabs(parts[0]) else os.path.join(folder or base, parts[0])
                stem = os.path.splitext(os.path.basename(path))[0]
                items.append((path, stem.rsplit("_", 1)[0] if "_" in stem else stem, midi))
        return items
    for name in sorted(os.listdir(folder)):
        stem, ext = os.path.splitext(name)
        if ext.lower() not in (".wav", ".flac", ".ogg") or "_" not in stem:
            continue
        instrument, label = stem.rsplit("_", 1)
        midi = parse_note(label)
        if midi is None:
            print("score_notes: skipping %s: no note in its name" % name, file=sys.stderr)
            continue
        items.append((os.path.join(folder, name), instrument, midi))
    return items


def summarise(results):
    counts = {c: 0 for c in CLASSES}
    cents, down, up = [], 0, 0
    for cls, c, d in results:
        counts[cls] += 1
        if cls == "right":
            cents.append(abs(c))
        if cls == "octave":
            down, up = down + (d < 0), up + (d > 0)
    return counts, (statistics.median(cents) if cents else None), down, up


def main():
    parser = argparse.ArgumentParser(
        description="Run the tuner headless over labelled single-note files and score its readings.",
        epilog="Exit codes: 0 done, 1 some runs failed, 2 bad usage or the program is missing.")
    parser.add_argument("folder", nargs="?", help="folder of <instrument>_<note>.wav files")
    parser.add_argument("--program", help="the koravel program (default: $KORAVEL, "
                        "else build/b/koravel in the repository)")
    parser.add_argument("--estimator", default="PEAK",
                        help="comma-separated ESTIMATOR modes to run (default PEAK)")
    parser.add_argument("--window", default="0.4:1.2",
                        help="START:END seconds into the file whose frames count (default 0.4:1.2)")
    parser.add_argument("--time-offset", type=float, default=0.0,
                        help="seconds subtracted from the log's time column (default 0)")
    parser.add_argument("--set", action="append", default=[], metavar="KEY=VALUE",
                        help="an extra KORAVEL.INI line, e.g. CALIBRATE=OFF (may repeat)")
    parser.add_argument("--aubio", action="store_true", help="also score aubiopitch's methods")
    parser.add_argument("--aubio-methods", default=",".join(AUBIO_METHODS),
                        help="methods for --aubio (default %s)" % ",".join(AUBIO_METHODS))
    parser.add_argument("--no-koravel", action="store_true", help="score only aubio")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1,
                        help="runs in parallel (default: the number of CPUs)")
    parser.add_argument("--csv", action="store_true", help="print one CSV table instead")
    parser.add_argument("--files", action="store_true", help="also print every file's reading")
    parser.add_argument("--manifest", help="lines `file<TAB>note` instead of labels in names")
    args = parser.parse_args()

    if not args.folder and not args.manifest:
        parser.error("give a FOLDER or --manifest")
    if args.folder and not os.path.isdir(args.folder):
        parser.error("%s is not a folder" % args.folder)
    try:
        start, end = (float(x) for x in args.window.split(":"))
        if end <= start:
            raise ValueError
    except ValueError:
        parser.error("--window wants START:END seconds, START below END")
    if args.jobs < 1:
        parser.error("--jobs wants at least 1")
    for line in args.set:
        if "=" not in line or not line.split("=", 1)[0].strip():
            parser.error("--set wants KEY=VALUE, not %r" % line)
    window = (start, end)

    modes = []
    if not args.no_koravel:
        program = koravel_run.program_path(args.program, "b", "score_notes")
        if program is None:
            return 2
        modes += [("koravel", m.strip().upper()) for m in args.estimator.split(",") if m.strip()]
    if args.aubio:
        if shutil.which("aubiopitch") is None:
            print("score_notes: aubiopitch is not installed (apt-get install aubio-tools); "
                  "skipping the aubio methods", file=sys.stderr)
        else:
            modes += [("aubio", m.strip()) for m in args.aubio_methods.split(",") if m.strip()]
    if not modes:
        parser.error("nothing to score")

    try:
        items = labelled_files(args.folder, args.manifest)
    except (Failure, OSError) as error:
        print("score_notes: %s" % error, file=sys.stderr)
        return 2
    if not items:
        print("score_notes: no labelled files", file=sys.stderr)
        return 2

    def label(mode):
        return mode[1] if mode[0] == "koravel" else "aubio-" + mode[1]

    def job(item, mode):
        path = os.path.abspath(item[0])
        if mode[0] == "koravel":
            return run_koravel(program, path, mode[1], args.set, window, args.time_offset)
        return run_aubio(mode[1], path, window)

    readings, failed = {}, 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = {pool.submit(job, item, mode): (item, mode) for item in items for mode in modes}
        for future in concurrent.futures.as_completed(futures):
            item, mode = futures[future]
            try:
                readings[(item[0], mode)] = future.result()
            except (Failure, OSError, ValueError, subprocess.SubprocessError) as error:
                failed += 1
                print("score_notes: %s (%s): %s" % (item[0], label(mode), error), file=sys.stderr)

    # group name -> mode -> [(class, cents, semitones off)]
    groups, per_file = {}, []
    for path, instrument, midi in items:
        family = instrument.split("-", 1)[1] if "-" in instrument else instrument
        source = instrument.split("-", 1)[0] if "-" in instrument else None
        for mode in modes:
            if (path, mode) not in readings:
                continue
            freq = readings[(path, mode)]
            cls, cents = classify(midi, freq)
            d = midi_of(freq) - midi if freq else 0
            names = [family] + (["source:" + source] if source else []) + ["OVERALL"]
            for name in names:
                groups.setdefault(name, {}).setdefault(mode, []).append((cls, cents, d))
            per_file.append((os.path.basename(path), label(mode), midi_name(midi),
                             midi_name(midi_of(freq)) if freq else "-",
                             "%.2f" % freq if freq else "-",
                             "%+.1f" % cents if cents is not None else "-", cls))
    order = sorted(g for g in groups if g != "OVERALL" and not g.startswith("source:"))
    order += sorted(g for g in groups if g.startswith("source:")) + ["OVERALL"]

    if args.csv:
        out = csv.writer(sys.stdout, lineterminator="\n")
        out.writerow(["mode", "group", "n"] + CLASSES + ["octave_down", "octave_up",
                                                          "median_abs_cents"])
        for mode in modes:
            for name in order:
                results = groups[name].get(mode, [])
                if not results:
                    continue
                counts, med, down, up = summarise(results)
                out.writerow([label(mode), name, len(results)] + [counts[c] for c in CLASSES]
                             + [down, up, "%.1f" % med if med is not None else ""])
    else:
        head = "%-22s %4s %7s %7s %7s %7s %7s %7s" % ("", "n", "right", "octave", "fifth",
                                                       "other", "none", "|c|")

        def row(name, results):
            counts, med, down, up = summarise(results)
            n = len(results)
            share = lambda c: "%6.1f%%" % (100.0 * counts[c] / n)
            return "%-22s %4d %s %s %s %s %s %7s  (octave down %d, up %d)" % (
                name, n, share("right"), share("octave"), share("fifth"), share("other"),
                share("none"), "%.1f" % med if med is not None else "-", down, up)

        print("Window %.2f-%.2f s, time offset %.3f s%s" % (
            start, end, args.time_offset, ", settings " + " ".join(args.set) if args.set else ""))
        print("\nOverall, per mode\n" + head)
        for mode in modes:
            print(row(label(mode), groups["OVERALL"].get(mode, [])))
        for mode in modes:
            print("\n%s\n%s" % (label(mode), head))
            for name in order:
                if groups[name].get(mode):
                    print(row(name, groups[name][mode]))
    if args.files:
        print("\nfile\tmode\tlabel\treading\tHz\tcents\tclass")
        for line in sorted(per_file):
            print("\t".join(line))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
