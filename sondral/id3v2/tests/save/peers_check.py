#!/usr/bin/python3
"""Reads unsynchronised tags that Sondral saved with eyeD3 and TagLib, two
more independent ID3 readers beside mutagen (mutagen_check.py).

Usage: peers_check.py CASES.json TAGLIB_TEXT
TAGLIB_TEXT is sondral_taglib_text, which prints a frame's text as TagLib
reads it. Every case of version 4 whose file name holds "unsync" must give
its texts to both readers. Exits 0 when they do, 1 otherwise, 77 (skipped)
when eyeD3 is not installed.
"""
import json
import logging
import os
import subprocess
import sys

try:
    import eyed3
    import eyed3.id3
except ImportError:
    print("eyeD3 is not installed (python3-eyed3); check skipped")
    sys.exit(77)


def check(case, taglib_text):
    eyed3.log.setLevel(logging.ERROR)
    tag = eyed3.id3.Tag()
    assert tag.parse(case["file"]), "eyeD3 finds no tag"
    for frame_id, text in case["texts"].items():
        frames = tag.frame_set.get(frame_id.encode())
        assert frames, f"eyeD3 finds no {frame_id}"
        assert frames[0].text == text, f"eyeD3 {frame_id}: {frames[0].text!r} instead of {text!r}"
        run = subprocess.run([taglib_text, case["file"], frame_id], capture_output=True, text=True)
        assert run.returncode == 0, f"TagLib: {run.stderr.strip()}"
        got = bytes.fromhex(run.stdout.strip()).decode("latin-1")
        assert got == text, f"TagLib {frame_id}: {got!r} instead of {text!r}"


def main():
    with open(sys.argv[1]) as f:
        cases = [c for c in json.load(f) if c["version"] == 4 and "unsync" in os.path.basename(c["file"])]
    assert cases, "no unsynchronised 2.4 case to check"
    failed = 0
    for case in cases:
        try:
            check(case, sys.argv[2])
            print(f"ok   {case['file']}")
        except AssertionError as error:
            failed += 1
            print(f"FAIL {case['file']}: {error}")
    print(f"{len(cases) - failed} of {len(cases)} read back as saved by eyeD3 and TagLib")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
