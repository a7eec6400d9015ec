#!/usr/bin/env bash
# Two builds of sondral-tag saving the same growing tags into 100 MB files,
# as whole processes, interleaved by hyperfine, on a small tmpfs and on an
# ext4 image through a loop device (a real page cache and real syncs):
#   first save: a tag that mutagen wrote gets a 200 KB front cover, so the
#     file's size changes by part of a block and the audio moves;
#   later save: a file the library saved before (whole blocks) gets a
#     second cover, so on ext4 the blocks shift.
#   bench/save_before_after.sh BEFORE_SONDRAL_TAG AFTER_SONDRAL_TAG [RUNS]
# Prints one line per case: the median seconds of each and after/before.
# Needs root (it mounts).
set -euo pipefail
before=$(realpath "$1")
after=$(realpath "$2")
runs=${3:-7}
work=$(mktemp -d)
cleanup() {
  umount -l "$work/tmpfs" "$work/ext4" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/tmpfs" "$work/ext4"
mount -t tmpfs -o size=1g tmpfs "$work/tmpfs"
truncate -s 1G "$work/ext4.img"
mkfs.ext4 -q -F "$work/ext4.img"
mount -o loop "$work/ext4.img" "$work/ext4"

{ printf '\x89PNG\r\n\x1a\n'; head -c $((200 * 1024 - 8)) /dev/urandom; } >"$work/cover.png"
{ printf '\x89PNG\r\n\x1a\n'; head -c $((100 * 1024 - 8)) /dev/urandom; } >"$work/back.png"
head -c $((100 * 1024 * 1024)) /dev/urandom >"$work/audio"
/usr/bin/python3 - "$work/audio" <<'PY'
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB
tag = ID3()
tag.add(TIT2(encoding=3, text="Growth"))
tag.add(TPE1(encoding=3, text="Bench"))
tag.add(TALB(encoding=3, text="Before and after"))
tag.save(sys.argv[1])
PY

for fs in tmpfs ext4; do
  dir=$work/$fs
  cp "$work/audio" "$dir/mutagen.mp3"
  cp "$work/audio" "$dir/saved.mp3"
  "$after" --add-picture "$work/cover.png" "$dir/saved.mp3" >/dev/null
  for case in first later; do
    if [ "$case" = first ]; then master=$dir/mutagen.mp3 picture=$work/cover.png
    else master=$dir/saved.mp3 picture=$work/back.png; fi
    hyperfine --style none --warmup 1 --runs "$runs" --export-json "$work/times.json" \
      --prepare "cp $master $dir/work.mp3 && sync" \
      -n before "$before --add-picture $picture $dir/work.mp3" \
      -n after "$after --add-picture $picture $dir/work.mp3" >/dev/null
    /usr/bin/python3 - "$work/times.json" "$fs" "$case" <<'PY'
import json, sys
results = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
print("%-5s %-5s save: before %.3f s, after %.3f s, after/before %.2f" % (
    sys.argv[2], sys.argv[3], results["before"], results["after"], results["after"] / results["before"]))
PY
  done
done
