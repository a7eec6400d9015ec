#!/usr/bin/env python3
"""mutagen's times for the comparison in compare.sh, on the benchmarks' files.

  mutagen_times.py load FOLDER ROUNDS   best time to load every *.mp3 tag and read its title
  mutagen_times.py grow FILE ROUNDS     best time to save a tag 64 KiB larger into a copy of FILE
  mutagen_times.py fit FILE ROUNDS      best time to re-save a new title that still fits
Prints seconds.
"""
import glob
import os
import shutil
import sys
import time

from mutagen.id3 import ID3, TIT2, PRIV

mode, target, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
best = 1e9
for r in range(rounds):
    if mode == "load":
        files = sorted(glob.glob(os.path.join(target, "*.mp3")))
        t0 = time.perf_counter()
        for f in files:
            ID3(f).get("TIT2")
        best = min(best, time.perf_counter() - t0)
    else:
        work = target + ".mutagen"
        shutil.copyfile(target, work)
        t0 = time.perf_counter()
        tag = ID3(work)
        tag.add(TIT2(encoding=0, text="mutagen %d" % r))
        if mode == "grow":
            tag.add(PRIV(owner="bench", data=b"\x01" * 65536))
        tag.save(work, padding=lambda info: 0 if mode == "grow" else info.padding)
        best = min(best, time.perf_counter() - t0)
        os.remove(work)
print("%.6f" % best)
