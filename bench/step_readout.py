#!/usr/bin/python3
"""How soon a note and its frequency read-out come right at each analysis step, headless, from
the files' own clock (no capture path, no screen). Not a test: it prints figures.

    bench/step_readout.py build/b/koravel [CENTS]

40 files of a 440 Hz tone (half scale) after 1.0-1.3 s of silence, each onset at its own phase
of the block clock. For each BLOCKSTEP: the median time from the onset to the end of the first
block that names A4, to the end of the first whose frequency is within CENTS (1 by default) of
440 Hz, and how many steps the second comes after the first.
"""

import math
import os
import random
import subprocess
import sys
import tempfile
import wave

import numpy as np

program = sys.argv[1]
cents = float(sys.argv[2]) if len(sys.argv) > 2 else 1.0
rate = 44100
block_seconds = 1024 / 10309.4  # the default card's measured rate


def median(values):
    values = sorted(values)
    return values[len(values) // 2]


with tempfile.TemporaryDirectory() as folder:
    random.seed(7)
    onsets = []
    for k in range(40):
        lead = 1.0 + random.random() * 0.3
        t = np.arange(int(rate * (lead + 1.0))) / rate
        x = np.where(t >= lead, 0.5 * np.sin(2 * np.pi * 440 * (t - lead)), 0.0)
        path = os.path.join(folder, f"onset{k:02}.wav")
        with wave.open(path, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(rate)
            w.writeframes((x * 32767).astype(np.int16).tobytes())
        onsets.append((path, lead))
    for step in (1024, 512, 256, 128):
        named, read, later = [], [], []
        for path, lead in onsets:
            log = subprocess.run([program, "--headless", path, "--log=-", "--set", f"BLOCKSTEP={step}"],
                                 capture_output=True, text=True, check=True).stdout
            first_name = first_read = None
            for row in (line.split("\t") for line in log.splitlines() if line and not line.startswith("#")):
                end = float(row[1]) + block_seconds - lead
                frequency = float(row[4])
                if first_name is None and row[7] == "A4":
                    first_name = end
                if first_read is None and frequency > 0 and abs(1200 * math.log2(frequency / 440)) <= cents:
                    first_read = end
            named.append(first_name)
            read.append(first_read)
            later.append((first_read - first_name) / (step / 10309.4))
        print(f"BLOCKSTEP {step:4}: A4 named a median {1000 * median(named):.1f} ms after the onset, "
              f"the read-out within {cents:g} c {1000 * median(read):.1f} ms; "
              f"the read-out {median(later):.1f} steps after the name (at most {max(later):.1f})")
