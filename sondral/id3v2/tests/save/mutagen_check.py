#!/usr/bin/python3
"""Reads tags that Sondral saved with mutagen, an independent ID3 reader.

Usage: mutagen_check.py CASES.json
Each case: {"file", "version" (3 or 4), "texts": {frame ID: text}, "crc": bool,
"audio_offset", "audio_size"}. Exits 0 when every case reads back as expected,
1 otherwise, 77 (skipped) when mutagen is not installed.
"""
import json
import sys
import zlib

try:
    import mutagen.id3
except ImportError:
    print("mutagen is not installed (python3-mutagen); interop check skipped")
    sys.exit(77)


def sync_safe(b):
    value = 0
    for byte in b:
        value = (value << 7) | (byte & 0x7F)
    return value


def check_crc(raw, version):
    """The CRC-32 in the extended header against one computed here."""
    tag_end = 10 + sync_safe(raw[6:10])
    if version == 3:
        ext_size = int.from_bytes(raw[10:14], "big")
        assert ext_size == 10, f"2.3 extended header size {ext_size}"
        assert raw[14] == 0x80, "CRC flag missing"
        padding = int.from_bytes(raw[16:20], "big")
        stored = int.from_bytes(raw[20:24], "big")
        covered = raw[24:tag_end - padding]
    else:
        ext_size = sync_safe(raw[10:14])
        assert raw[15] & 0x20, "CRC flag missing"
        pos = 16 + (1 if raw[15] & 0x40 else 0)
        assert raw[pos] == 5, "CRC item length"
        stored = sync_safe(raw[pos + 1:pos + 6]) & 0xFFFFFFFF
        covered = raw[10 + ext_size:tag_end]
    computed = zlib.crc32(covered) & 0xFFFFFFFF
    assert stored == computed, f"CRC {stored:08x}, computed {computed:08x}"


def check(case):
    tags = mutagen.id3.ID3(case["file"])
    assert tags.version[:2] == (2, case["version"]), f"version {tags.version}"
    for frame_id, text in case["texts"].items():
        frames = tags.getall(frame_id)
        assert frames, f"{frame_id} missing; mutagen sees {sorted(tags.keys())}"
        got = str(frames[0].text[0]) if hasattr(frames[0], "text") else None
        assert got == text, f"{frame_id}: {got!r} instead of {text!r}"
    with open(case["file"], "rb") as f:
        raw = f.read()
    if case.get("crc"):
        check_crc(raw, case["version"])
    # The audio follows the tag that mutagen measured.
    assert tags.size == case["audio_offset"], f"tag size {tags.size}, audio at {case['audio_offset']}"
    assert len(raw) - case["audio_offset"] == case["audio_size"], "audio size"


def main():
    with open(sys.argv[1]) as f:
        cases = json.load(f)
    failed = 0
    for case in cases:
        try:
            check(case)
            print(f"ok   {case['file']}")
        except AssertionError as error:
            failed += 1
            print(f"FAIL {case['file']}: {error}")
        except mutagen.MutagenError as error:
            failed += 1
            print(f"FAIL {case['file']}: mutagen could not read it: {error}")
    print(f"{len(cases) - failed} of {len(cases)} read back as saved")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
