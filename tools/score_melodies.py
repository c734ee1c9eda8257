#!/usr/bin/env python3
"""Score the tuner's --notes (and optionally aubionotes) over melodies with known notes.

usage: score_melodies.py [-h] [--program PATH] [--estimator A,B] [--set KEY=VALUE]
                         [--aubio] [--no-koravel] [--only PREFIX] [--jobs N] [--files]
                         FOLDER

FOLDER holds <name>.wav files, each with <name>.tsv beside it (`onset<TAB>offset<TAB>midi
<TAB>repeated`, as render_melodies.py writes). Every file is run as
`koravel --headless --input=FILE --notes=OUT`, in a scratch folder whose KORAVEL.INI says
`ESTIMATOR = <mode>` (PEAK, the default, writes no such line) and holds the --set lines.

A listed note matches a played one when their MIDI numbers are equal and the onsets lie
within the tolerance (50 ms and 100 ms), one to one (a maximum matching). Figures, pooled
over all notes, per instrument (the third '-' field of the name) and per set (the first):
  P, R, F      precision, recall and F-measure within 50 ms and within 100 ms
  rep          share of the re-attacked notes (repeated = 1) matched within 100 ms
  err          median of listed minus played onset over the matches within 100 ms, ms
  |err|        median of its size, ms

Exit codes: 0 done, 1 some runs failed, 2 bad usage or the program is missing.
"""

import argparse
import concurrent.futures
import json
import math
import os
import shutil
import statistics
import subprocess
import sys

import koravel_run
from koravel_run import Failure

TOLERANCES = (0.05, 0.1)


def read_truth(path):
    notes = []
    with open(path, encoding="ascii") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            onset, offset, midi, repeated = line.split("\t")
            notes.append((float(onset), int(midi), int(repeated) == 1))
    return notes


def read_notes(path):
    """[(onset, midi)] from a --notes file in any of its formats."""
    notes = []
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    if not lines:
        return notes
    if lines[0].startswith("{") or (len(lines) == 1 and not lines[0].strip()):
        for line in lines:
            if line.strip():
                record = json.loads(line)
                notes.append((float(record["onset"]), int(record["midi"])))
        return notes
    separator = "," if "," in lines[0] and not lines[0].startswith("#") else "\t"
    columns = lines[0].lstrip("# ").split(separator)
    for line in lines[1:]:
        if line.strip():
            record = dict(zip(columns, line.split(separator)))
            notes.append((float(record["onset"]), int(record["midi"])))
    return notes


def match(truth, listed, tolerance):
    """Pairs (truth index, listed index) of a maximum one-to-one matching."""
    candidates = [[j for j, (t, m) in enumerate(listed) if m == midi and abs(t - onset) <= tolerance]
                  for onset, midi, _ in truth]
    owner = {}

    def augment(i, seen):
        for j in sorted(candidates[i], key=lambda j: abs(listed[j][0] - truth[i][0])):
            if j in seen:
                continue
            seen.add(j)
            if j not in owner or augment(owner[j], seen):
                owner[j] = i
                return True
        return False

    for i in range(len(truth)):
        augment(i, set())
    return [(i, j) for j, i in owner.items()]


def score_file(truth, listed):
    result = {"n": len(truth), "listed": len(listed), "repeated": sum(r for _, _, r in truth)}
    for tolerance in TOLERANCES:
        pairs = match(truth, listed, tolerance)
        result["hits%d" % round(tolerance * 1000)] = len(pairs)
        if tolerance == 0.1:
            result["repeatedHits"] = sum(1 for i, _ in pairs if truth[i][2])
            result["errors"] = [listed[j][0] - truth[i][0] for i, j in pairs]
    return result


def run_koravel(program, wav, mode, settings):
    return koravel_run.run_koravel(program, wav, mode, settings, "--notes=notes.tsv", 300,
                                   "score_melodies.", read_notes)


def run_aubio(wav):
    result = subprocess.run(["aubionotes", "-i", wav], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, timeout=300)
    if result.returncode != 0:
        raise Failure("aubionotes ended with code %d" % result.returncode)
    notes = []
    for line in result.stdout.decode(errors="replace").splitlines():
        parts = line.split()
        if len(parts) >= 2:
            try:
                midi, onset = float(parts[0]), float(parts[1])
            except ValueError:
                continue
            notes.append((onset, int(round(midi))))
    return notes


def summary(results):
    n = sum(r["n"] for r in results)
    listed = sum(r["listed"] for r in results)
    figures = {"n": n, "listed": listed}
    for tolerance in TOLERANCES:
        key = "%d" % round(tolerance * 1000)
        hits = sum(r["hits" + key] for r in results)
        p = hits / listed if listed else 0.0
        rc = hits / n if n else 0.0
        figures["P" + key], figures["R" + key] = p, rc
        figures["F" + key] = 2 * p * rc / (p + rc) if p + rc > 0 else 0.0
    repeated = sum(r["repeated"] for r in results)
    figures["rep"] = sum(r["repeatedHits"] for r in results) / repeated if repeated else math.nan
    errors = [e for r in results for e in r["errors"]]
    figures["err"] = 1000 * statistics.median(errors) if errors else math.nan
    figures["abserr"] = 1000 * statistics.median(abs(e) for e in errors) if errors else math.nan
    return figures


def main():
    parser = argparse.ArgumentParser(
        description="Score koravel --notes (and aubionotes) over melodies with known notes.",
        epilog="Exit codes: 0 done, 1 some runs failed, 2 bad usage or the program is missing.")
    parser.add_argument("folder", help="folder of <name>.wav with <name>.tsv beside each")
    parser.add_argument("--program", help="the koravel program (default: $KORAVEL, else "
                        "build/test/koravel in the repository)")
    parser.add_argument("--estimator", default="PEAK",
                        help="comma-separated ESTIMATOR modes to run (default PEAK)")
    parser.add_argument("--set", action="append", default=[], metavar="KEY=VALUE",
                        help="an extra KORAVEL.INI line (may repeat)")
    parser.add_argument("--aubio", action="store_true", help="also score aubionotes (defaults)")
    parser.add_argument("--no-koravel", action="store_true", help="score only aubionotes")
    parser.add_argument("--only", default="", help="only the files whose name starts so")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1,
                        help="runs in parallel (default: the number of CPUs)")
    parser.add_argument("--files", action="store_true", help="also print every file's figures")
    args = parser.parse_args()
    if not os.path.isdir(args.folder):
        parser.error("%s is not a folder" % args.folder)
    if args.jobs < 1:
        parser.error("--jobs wants at least 1")

    modes = []
    if not args.no_koravel:
        program = koravel_run.program_path(args.program, "test", "score_melodies")
        if program is None:
            return 2
        modes += [m.strip().upper() for m in args.estimator.split(",") if m.strip()]
    if args.aubio:
        if shutil.which("aubionotes") is None:
            print("score_melodies: aubionotes is not installed (apt-get install aubio-tools)",
                  file=sys.stderr)
            return 2
        modes.append("aubionotes")
    if not modes:
        parser.error("nothing to score")

    items = []
    for name in sorted(os.listdir(args.folder)):
        stem, ext = os.path.splitext(name)
        if ext == ".wav" and stem.startswith(args.only):
            truth = os.path.join(args.folder, stem + ".tsv")
            if os.path.isfile(truth):
                items.append((stem, os.path.abspath(os.path.join(args.folder, name)), read_truth(truth)))
    if not items:
        print("score_melodies: no melodies in %s" % args.folder, file=sys.stderr)
        return 2

    def job(item, mode):
        listed = run_aubio(item[1]) if mode == "aubionotes" else run_koravel(program, item[1], mode, args.set)
        return score_file(item[2], listed)

    scores, failed = {}, 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = {pool.submit(job, item, mode): (item[0], mode) for item in items for mode in modes}
        for future in concurrent.futures.as_completed(futures):
            key = futures[future]
            try:
                scores[key] = future.result()
            except (Failure, OSError, ValueError, KeyError, subprocess.SubprocessError) as error:
                failed += 1
                print("score_melodies: %s (%s): %s" % (key[0], key[1], error), file=sys.stderr)

    head = "%-26s %5s %5s %6s %6s %6s %6s %6s %6s %6s %7s %6s" % (
        "", "notes", "list", "P50", "R50", "F50", "P100", "R100", "F100", "rep", "err", "|err|")

    def row(name, results):
        s = summary(results)
        return "%-26s %5d %5d %6.3f %6.3f %6.3f %6.3f %6.3f %6.3f %5.0f%% %+6.1f %6.1f" % (
            name, s["n"], s["listed"], s["P50"], s["R50"], s["F50"], s["P100"], s["R100"],
            s["F100"], 100 * s["rep"], s["err"], s["abserr"])

    for mode in modes:
        done = [(stem, scores[(stem, mode)]) for stem, _, _ in items if (stem, mode) in scores]
        groups = {}
        for stem, result in done:
            parts = stem.split("-")
            groups.setdefault("set " + parts[0], []).append(result)
            if len(parts) >= 3:
                groups.setdefault(parts[2], []).append(result)
        print("\n%s%s\n%s" % (mode, " (" + " ".join(args.set) + ")" if args.set else "", head))
        for name in sorted(g for g in groups if not g.startswith("set ")):
            print(row(name, groups[name]))
        for name in sorted(g for g in groups if g.startswith("set ")):
            print(row(name, groups[name]))
        print(row("ALL", [r for _, r in done]))
        if args.files:
            for stem, result in done:
                print(row(stem, [result]))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
