#!/usr/bin/env bash
# Loading the titles of 500 tagged files with libsondral against the floor:
# a program of the same shape that opens each file, reads the 10-byte tag
# header and then the whole tag body the header declares, and closes it.
# Two sets of 500 files, each a copy of one file whose tag mutagen wrote (12
# text frames and a picture of 200 KB, or of 2 MB, then 64 KB of audio).
#
# Every program runs as a process over all 500 files; each pair runs the two
# programs one after the other in a random order, pairs interleaved, and the
# figure of a run is its CPU time (user + system, from wait4), which other
# work on the machine disturbs less than the wall clock. Printed per
# comparison: the medians of both, and the median of the pairs' ratios with
# their quartiles and extremes.
#
#   bench/load_vs_floor.sh LIB_DIR [BEFORE_LIB_DIR] [PAIRS]
#
# LIB_DIR holds the libsondral.so.1 to measure; BEFORE_LIB_DIR, when given,
# another build of it (for instance main's), measured against LIB_DIR on the
# 200 KB set. PAIRS defaults to 41.
set -euo pipefail
after=$(realpath "$1")
before=${2:+$(realpath "$2")}
pairs=${3:-41}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/load500.c" <<'C'
#include <stdio.h>
#include "sondral.h"
int main(int argc, char **argv) {
  long total = 0;
  for (int i = 1; i < argc; ++i) {
    SondralHandle tag = ID3v2_Create();
    if (ID3v2_Load(tag, argv[i]) < 0x0100) total += ID3v2_GetAsciiText(tag, "TIT2")[0];
    ID3v2_Free(tag);
  }
  printf("%ld\n", total);
  return 0;
}
C
cat >"$work/floor500.c" <<'C'
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
int main(int argc, char **argv) {
  long total = 0;
  size_t room = 0;
  unsigned char *body = NULL;
  for (int i = 1; i < argc; ++i) {
    int fd = open(argv[i], O_RDONLY);
    if (fd < 0) continue;
    unsigned char header[10];
    if (read(fd, header, 10) == 10 && header[0] == 'I') {
      size_t size = ((size_t)header[6] << 21) | ((size_t)header[7] << 14) | ((size_t)header[8] << 7) | header[9];
      if (size > room) body = realloc(body, room = size);
      if (body && read(fd, body, size) == (ssize_t)size) total += body[size / 2];
    }
    close(fd);
  }
  printf("%ld\n", total);
  free(body);
  return 0;
}
C
cc -O2 -I"$here/../sondral/exports" "$work/load500.c" -o "$work/load500" "$after/libsondral.so.1"
cc -O2 "$work/floor500.c" -o "$work/floor500"

/usr/bin/python3 - "$work" <<'PY'
import os, random, shutil, sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TRCK, TYER, TCON, TCOM, TPE2, TPOS, TBPM, TKEY, TLAN, APIC
work = sys.argv[1]
r = random.Random(3)
for name, picture in (("200k", 200 * 1024), ("2m", 2 * 1024 * 1024)):
    folder = os.path.join(work, name)
    os.mkdir(folder)
    master = os.path.join(folder, "master")
    open(master, "wb").write(r.randbytes(64 * 1024))
    tag = ID3()
    for frame, text in [(TIT2, "Title"), (TPE1, "Artist"), (TALB, "Album"), (TRCK, "3"), (TYER, "2001"),
                        (TCON, "Rock"), (TCOM, "Composer"), (TPE2, "Band"), (TPOS, "1"), (TBPM, "120"),
                        (TKEY, "C"), (TLAN, "eng")]:
        tag.add(frame(encoding=3, text=text))
    tag.add(APIC(encoding=3, mime="image/png", type=3, desc="Cover", data=b"\x89PNG" + r.randbytes(picture)))
    tag.save(master, v2_version=3)
    for i in range(500):
        shutil.copyfile(master, os.path.join(folder, "f%03d.mp3" % i))
    os.remove(master)
PY

/usr/bin/python3 - "$work" "$after" "$before" "$pairs" <<'PY'
import glob, os, random, statistics, subprocess, sys
work, after, before, pairs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
sets = {name: sorted(glob.glob(os.path.join(work, name, "*.mp3"))) for name in ("200k", "2m")}

def run(program, library, files):
    env = dict(os.environ)
    if library:
        env["LD_LIBRARY_PATH"] = library
    child = subprocess.Popen([os.path.join(work, program)] + files, env=env, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    if status != 0:
        sys.exit("%s failed" % program)
    return usage.ru_utime + usage.ru_stime

comparisons = [("Sondral / floor, 200 KB pictures", ("load500", after), ("floor500", None), "200k"),
               ("Sondral / floor, 2 MB pictures", ("load500", after), ("floor500", None), "2m")]
if before:
    comparisons += [("before / floor, 200 KB pictures", ("load500", before), ("floor500", None), "200k"),
                    ("after / before, 200 KB pictures", ("load500", after), ("load500", before), "200k")]
order = random.Random(11)
for files in sets.values():  # the files into the page cache, the programs warm
    for _, a, b, name in comparisons:
        run(a[0], a[1], sets[name]); run(b[0], b[1], sets[name])
results = {c[0]: ([], []) for c in comparisons}
for _ in range(pairs):
    for title, a, b, name in comparisons:
        first, second = (a, b) if order.random() < 0.5 else (b, a)
        t1 = run(first[0], first[1], sets[name])
        t2 = run(second[0], second[1], sets[name])
        ta, tb = (t1, t2) if first is a else (t2, t1)
        results[title][0].append(ta)
        results[title][1].append(tb)
print("%d pairs each, CPU time (user + system) of whole processes over 500 files" % pairs)
for title, (xs, ys) in results.items():
    ratios = sorted(x / y for x, y in zip(xs, ys))
    q = statistics.quantiles(ratios, n=4)
    print("%-34s %7.1f ms / %7.1f ms   ratio median %.3f  (quartiles %.3f..%.3f, range %.3f..%.3f)" % (
        title, statistics.median(xs) * 1e3, statistics.median(ys) * 1e3, statistics.median(ratios),
        q[0], q[2], ratios[0], ratios[-1]))
PY
