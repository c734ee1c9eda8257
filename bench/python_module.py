#!/usr/bin/python3
"""How fast the Python module analyses many short files, beside the program, and whether its
memory stays flat over many calls. Not a test: it prints figures.

    PYTHONPATH=build/release/python bench/python_module.py build/release/koravel [CALLS]

1. 200 short notes (0.5 s each, 22050 Hz 16-bit WAV files): koravel.notes() and
   koravel.frames() in a Python loop; the program run once for each file; the program run once
   over all of them, with -j 1 (one thread, as the loop) and with -j at the number of cores;
   koravel.notes() over them three times on thread pools of up to the machine's cores.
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

    for what, call, output in (("notes", koravel.notes, "--notes=-"), ("frames", koravel.frames, "--log=-")):
        loop = best(5, lambda: [call(p) for p in paths])
        cpu = time.process_time()
        [call(p) for p in paths]
        cpu = time.process_time() - cpu
        print(f"koravel.{what}() in a loop over 200 files: {loop * 1000:.0f} ms ({loop * 5:.2f} ms a file; "
              f"{cpu * 1000:.0f} ms of processor time)")
        separate = best(3, lambda: [subprocess.run([program, "--headless", f"--input={p}", output],
                                                   capture_output=True, check=True) for p in paths])
        print(f"  200 separate runs of the program ({output}): {separate * 1000:.0f} ms; "
              f"the loop takes {loop / separate:.3f} of it")
        # The loop is one thread: beside it, one call on one job, and one on every core.
        for jobs in ("1", str(os.cpu_count())):
            one = best(3, lambda: subprocess.run([program, "--headless", output, "-j", jobs, *paths],
                                                 capture_output=True, check=True))
            print(f"  one run of the program over the 200 files, -j {jobs}: {one * 1000:.0f} ms; "
                  f"the loop takes {loop / one:.2f} of it")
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
