#!/usr/bin/env bash
# The save that grows a tag, measured as whole processes doing the same work:
# a 100 MB file whose ID3v2 tag another program (mutagen) wrote gets a
# 200 KB front cover, which does not fit the tag's padding, so the audio
# moves. Each program runs on a fresh copy of the file (hyperfine's
# --prepare, not timed) and keeps its own default padding:
#   sondral-tag --add-picture COVER FILE
#   mutagen_add_cover.py FILE COVER     (mutagen: load, add, save)
#   cp FILE COPY                        (the least a move of the audio costs)
#   bench/grow_as_processes.sh SONDRAL_TAG [RUNS]
# Prints "sondral <s>", "mutagen <s>" and "cp <s>": each its fastest run.
set -euo pipefail
sondral_tag=$(realpath "$1")
runs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# 100 MB of audio behind a tag that mutagen writes (its default padding).
head -c $((100 * 1024 * 1024)) /dev/urandom >master.mp3
/usr/bin/python3 - master.mp3 <<'PY'
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB
tag = ID3()
tag.add(TIT2(encoding=3, text="Growth"))
tag.add(TPE1(encoding=3, text="Bench"))
tag.add(TALB(encoding=3, text="Whole processes"))
tag.save(sys.argv[1])
PY
# A 200 KB PNG (a real header, then bytes that do not compress).
{ printf '\x89PNG\r\n\x1a\n'; head -c $((200 * 1024 - 8)) /dev/urandom; } >cover.png

hyperfine --style none --warmup 1 --runs "$runs" --export-json times.json \
  --prepare 'cp master.mp3 work.mp3 && rm -f copy.mp3' \
  -n sondral "$sondral_tag --add-picture cover.png work.mp3" \
  -n mutagen "/usr/bin/python3 $here/mutagen_add_cover.py work.mp3 cover.png" \
  -n cp "cp master.mp3 copy.mp3" >&2
/usr/bin/python3 - times.json <<'PY'
import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    print("%s %.6f" % (r["command"], r["min"]))
PY
