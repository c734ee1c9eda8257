"""What render_notes.py and render_melodies.py share: standard MIDI files of a few notes, the
tools they run, and rendering a list of jobs in parallel with every failure reported."""

import concurrent.futures
import os
import shutil
import struct
import subprocess
import sys


def vlq(value):
    """A MIDI variable-length quantity."""
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def midi_file(program, notes, end):
    """A format-0 standard MIDI file, 960 ticks a second: notes are (onset, offset, midi, vel)."""
    division = 480                      # ticks per quarter; 120 bpm gives 960 ticks/s
    ticks = lambda seconds: int(round(seconds * 2 * division))
    events = []                         # (tick, order, bytes): note-offs before note-ons
    for onset, offset, midi, velocity in notes:
        events.append((ticks(onset), 1, bytes([0x90, midi, velocity])))
        events.append((ticks(offset), 0, bytes([0x80, midi, 0])))
    events.sort(key=lambda e: (e[0], e[1]))
    track = [vlq(0) + b"\xff\x51\x03" + (500000).to_bytes(3, "big"),
             vlq(0) + bytes([0xB0, 0, 0]), vlq(0) + bytes([0xC0, program])]
    now = 0
    for tick, _, data in events:
        track.append(vlq(tick - now) + data)
        now = tick
    track.append(vlq(max(0, ticks(end) - now)) + b"\xff\x2f\x00")
    body = b"".join(track)
    return b"MThd" + struct.pack(">IHHH", 6, 0, 1, division) + b"MTrk" + struct.pack(">I", len(body)) + body


def run(cmd):
    result = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        raise RuntimeError("%s failed: %s" % (cmd[0], result.stderr.decode(errors="replace").strip()))


def tools_missing(script, fonts):
    """True, with the reason on standard error, when fluidsynth, sox or a sound font is missing."""
    for tool in ("fluidsynth", "sox"):
        if shutil.which(tool) is None:
            print("%s: %s is not installed (apt-get install %s)" % (script, tool, tool),
                  file=sys.stderr)
            return True
    for font in fonts:
        if not os.path.isfile(font):
            print("%s: sound font %s is missing (apt-get install timgm6mb-soundfont "
                  "musescore-general-soundfont)" % (script, font), file=sys.stderr)
            return True
    return False


def render_all(script, jobs, workers):
    """Runs every (name, function) of jobs on `workers` threads; how many failed, each said."""
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
        futures = {pool.submit(work): name for name, work in jobs}
        for future in concurrent.futures.as_completed(futures):
            try:
                future.result()
            except Exception as error:  # report every failure, keep rendering the rest
                failed += 1
                print("%s: %s: %s" % (script, futures[future], error), file=sys.stderr)
    return failed
