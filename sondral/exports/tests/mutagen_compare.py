#!/usr/bin/python3
"""Reads a file that Sondral re-saved with mutagen, an independent ID3 reader,
and compares its text frames with those of the file it was copied from.

Usage: mutagen_compare.py ORIGINAL SAVED FRAME_ID TEXT TAG_SIZE
FRAME_ID must read TEXT (ISO-8859-1 bytes given as-is); every other text frame
must read as in ORIGINAL; mutagen must measure the tag as TAG_SIZE bytes.
Exits 0 when all holds, 1 otherwise, 77 when mutagen is not installed.
"""
import sys

try:
    import mutagen.id3
except ImportError:
    print("mutagen is not installed (python3-mutagen)")
    sys.exit(77)


def texts(tags):
    """Frame key -> list of texts, for every frame that carries text."""
    return {key: [str(t) for t in frame.text] for key, frame in tags.items() if hasattr(frame, "text")}


def main():
    original, saved, frame_id, text, tag_size = sys.argv[1:6]
    before = mutagen.id3.ID3(original, translate=False)
    after = mutagen.id3.ID3(saved, translate=False)
    expected = texts(before)
    expected[frame_id] = [text]
    problems = []
    got = texts(after)
    for key in sorted(set(expected) | set(got)):
        if expected.get(key) != got.get(key):
            problems.append(f"{key}: {got.get(key)!r} instead of {expected.get(key)!r}")
    if after.version[:2] != before.version[:2]:
        problems.append(f"version {after.version} instead of {before.version}")
    if after.size != int(tag_size):
        problems.append(f"tag size {after.size} instead of {tag_size}")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
