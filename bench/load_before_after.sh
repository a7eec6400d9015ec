#!/usr/bin/env bash
# Two builds of libsondral loading the same 500 tags (12 text frames and a
# 200 KB picture each, written by mutagen) and reading each title, in one
# process each time, interleaved by hyperfine; the library is swapped
# through LD_LIBRARY_PATH under one small client.
#   bench/load_before_after.sh BEFORE_LIB_DIR AFTER_LIB_DIR [RUNS]
# (each folder holding a libsondral.so.1). Prints the medians and after/before.
set -euo pipefail
before=$(realpath "$1")
after=$(realpath "$2")
runs=${3:-30}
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
cc -O2 -I"$here/../sondral/exports" "$work/load500.c" -o "$work/load500" "$after/libsondral.so.1"
mkdir "$work/files"
/usr/bin/python3 - "$work/files" <<'PY'
import os, random, shutil, sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TRCK, TYER, TCON, TCOM, TPE2, TPOS, TBPM, TKEY, TLAN, APIC
folder = sys.argv[1]
r = random.Random(3)
master = os.path.join(folder, "master")
open(master, "wb").write(r.randbytes(1 << 20))
tag = ID3()
for frame, text in [(TIT2, "Title"), (TPE1, "Artist"), (TALB, "Album"), (TRCK, "3"), (TYER, "2001"),
                    (TCON, "Rock"), (TCOM, "Composer"), (TPE2, "Band"), (TPOS, "1"), (TBPM, "120"),
                    (TKEY, "C"), (TLAN, "eng")]:
    tag.add(frame(encoding=3, text=text))
tag.add(APIC(encoding=3, mime="image/png", type=3, desc="Cover", data=b"\x89PNG" + r.randbytes(200 * 1024)))
tag.save(master, v2_version=3)
for i in range(500):
    shutil.copyfile(master, os.path.join(folder, "f%03d.mp3" % i))
os.remove(master)
PY
files=$(echo "$work"/files/*.mp3)
hyperfine -N --style none --warmup 3 --runs "$runs" --export-json "$work/times.json" \
  -n before "env LD_LIBRARY_PATH=$before $work/load500 $files" \
  -n after "env LD_LIBRARY_PATH=$after $work/load500 $files" >/dev/null
/usr/bin/python3 - "$work/times.json" <<'PY'
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
print("load 500 tags: before %.1f ms, after %.1f ms, after/before %.2f" % (
    r["before"] * 1e3, r["after"] * 1e3, r["after"] / r["before"]))
PY
