#!/usr/bin/python3
"""How fast the Python module analyses many short files, beside the program, and whether its
memory stays flat over many calls. Not a test: it prints figures.

    PYTHONPATH=build/release/python bench/python_module.py build/release/koravel [CALLS]

1. 200 short notes (0.5 s each, 22050 Hz 16-bit WAV files): koravel.notes() in a Python loop;
   the program run once for each file; the program run once over all of them (when it takes
   several files); koravel.notes() over them three times on thread pools of up to the machine's
   cores.
2. The resident memory over CALLS calls (10,000 by default) of koravel.frames() on an array.
"""

import concurrent.futures
import os
import subprocess
import sys
import tempfile
import time
import wave

import numpy as np

import koravel

program = sys.argv[1]
calls = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
rate = 22050


def note(i):
    t = np.arange(rate // 2) / rate
    f = 440.0 * 2 ** ((48 + i % 36 - 69) / 12)
    return np.round(0.4 * np.sin(2 * np.pi * f * t) * 32767).astype(np.int16)


def best(runs, work):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        work()
        times.append(time.perf_counter() - start)
    return min(times)


with tempfile.TemporaryDirectory() as folder:
    paths = []
    for i in range(200):
        path = os.path.join(folder, f"note{i:03}.wav")
        with wave.open(path, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(rate)
            w.writeframes(note(i).tobytes())
        paths.append(path)

    loop = best(5, lambda: [koravel.notes(p) for p in paths])
    cpu = time.process_time()
    [koravel.notes(p) for p in paths]
    cpu = time.process_time() - cpu
    print(f"koravel.notes() in a loop over 200 files: {loop * 1000:.0f} ms ({loop * 5:.2f} ms a file; "
          f"{cpu * 1000:.0f} ms of processor time)")
    separate = best(3, lambda: [subprocess.run([program, "--headless", f"--input={p}", "--notes=-"],
                                               capture_output=True, check=True) for p in paths])
    print(f"200 separate runs of the program: {separate * 1000:.0f} ms; the loop takes {loop / separate:.3f} of it")
    together = subprocess.run([program, "--headless", "--notes=-", *paths[:2]], capture_output=True)
    heard = [line for line in together.stdout.splitlines() if line and not line.startswith(b"#")]
    if together.returncode == 0 and len(heard) >= 2:
        one = best(3, lambda: subprocess.run([program, "--headless", "--notes=-", *paths], capture_output=True, check=True))
        print(f"one run of the program over the 200 files: {one * 1000:.0f} ms; the loop takes {loop / one:.2f} of it")
    else:
        print("one run of the program over several files: this program takes one file a run")
    cores = os.cpu_count()
    many = paths * 3
    for workers in sorted({1, 2, 4, 8, cores}):
        with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
            pooled = best(5, lambda: list(pool.map(koravel.notes, many)))
        if workers == 1:
            alone = pooled
        print(f"a pool of {workers} threads, 600 files: {pooled * 1000:.0f} ms, {alone / pooled:.1f} times one thread's speed")

samples = note(9)[: rate // 4]


def rss_mb():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE") / 2**20


start = time.perf_counter()
marks = []
for i in range(1, calls + 1):
    koravel.frames(samples, rate)
    if i % (calls // 10) == 0:
        marks.append(rss_mb())
spent = time.perf_counter() - start
print(f"{calls} calls of koravel.frames() on 0.25 s of samples: {spent:.1f} s, "
      f"resident memory after each tenth (MB): {' '.join(f'{m:.1f}' for m in marks)}")
