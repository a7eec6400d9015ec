#!/usr/bin/python3
"""Writes the corpus of real files that Sondral's tests read, into FOLDER:
tags written by the peer taggers (mutagen, eyeD3, id3v2) in every text
encoding of both versions, with pictures, comments, links and ID3v1, plus
hand-made tags for what no peer writes (unsynchronisation, compression,
extended headers, footers) and damaged variants. Every run writes the same
bytes.

Beside the files it writes REFERENCE.json (what an independent reader sees,
see id3_reference.py) and EXPECTED.tsv: one line per value a file holds,
"file<TAB>field<TAB>hex of the ISO-8859-1 bytes", for the content tests.

Usage: make_corpus.py FOLDER      (run by Debian's /usr/bin/python3)
"""
import os
import shutil
import subprocess
import sys
import zlib

import handmade as hm
import id3_reference

TITLE, ARTIST, ALBUM = "Café Title ÿ", "Artist Ä", "Album ø"
COMMENT, URL = "Comment text", "http://example.org/corpus"
V1 = dict(title="V1 Title", artist="V1 Artist", album="V1 Album", year="2001", comment="V1 Comment")


def cover_png():
    """A small 16x16 PNG whose pixels hold 0xFF bytes (unsynchronisation has work to do)."""
    def chunk(kind, data):
        return len(data).to_bytes(4, "big") + kind + data + zlib.crc32(kind + data).to_bytes(4, "big")
    rows = b"".join(b"\x00" + b"".join(bytes((x * 16 & 0xFF, y * 16 & 0xFF, 0xE0 | x)) for x in range(16))
                    for y in range(16))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", bytes.fromhex("00000010000000100802000000"))
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def audio(frames=24):
    """MPEG-1 Layer III frames (128 kbit/s, 44.1 kHz, 417 bytes each)."""
    body = bytes((i * 7) % 251 for i in range(413))
    return (b"\xff\xfb\x90\x00" + body) * frames


class Corpus:
    def __init__(self, folder):
        self.folder = folder
        self.expected = []
        self.png = cover_png()
        self.png_path = os.path.join(folder, "cover.png.tmp")
        open(self.png_path, "wb").write(self.png)

    def path(self, name):
        return os.path.join(self.folder, name)

    def write(self, name, data):
        open(self.path(name), "wb").write(data)
        return self.path(name)

    def expect_v1_text(self, name, **fields):
        """ID3v1 text as read: trailing 0x00, 0x20 and 0xFF bytes are not part of it."""
        self.expect(name, **{k: v.encode("latin-1").rstrip(b"\x00 \xff") for k, v in fields.items()})

    def expect(self, name, **fields):
        for field, value in fields.items():
            raw = value if isinstance(value, bytes) else str(value).encode("latin-1")
            self.expected.append(f"{name}\t{field}\t{raw.hex()}")

    def expect_v2(self, name, comment=True, link=True, picture=True):
        self.expect(name, TIT2=TITLE, TPE1=ARTIST, TALB=ALBUM)
        if comment:
            self.expect(name, COMM=COMMENT)
        if link:
            self.expect(name, WXXX=URL)
        if picture:
            self.expect(name, APIC=self.png)

    def expect_v1(self, name, track=0, genre=255, **fields):
        values = dict(V1, **fields)
        self.expect_v1_text(name, V1TITLE=values["title"], V1ARTIST=values["artist"], V1ALBUM=values["album"],
                            V1YEAR=values["year"], V1COMMENT=values["comment"])
        self.expect(name, V1TRACK=track, V1GENRE=genre)

    def finish(self):
        os.remove(self.png_path)
        id3_reference.write_reference(self.folder)
        with open(self.path("EXPECTED.tsv"), "w") as out:
            out.write("\n".join(self.expected) + "\n")


def mutagen_files(c):
    from mutagen.id3 import APIC, COMM, ID3, TALB, TIT2, TPE1, TXXX, WXXX
    cases = [(4, e) for e in (0, 1, 2, 3)] + [(3, 0), (3, 1)]
    names = {0: "latin1", 1: "utf16", 2: "utf16be", 3: "utf8"}
    for version, encoding in cases:
        for with_v1 in (False, True):
            name = f"mutagen-v2{version}-{names[encoding]}{'-v1' if with_v1 else ''}.mp3"
            c.write(name, audio())
            tags = ID3()
            for frame in (TIT2, TPE1, TALB):
                tags.add(frame(encoding=encoding, text=[{TIT2: TITLE, TPE1: ARTIST, TALB: ALBUM}[frame]]))
            tags.add(COMM(encoding=encoding, lang="eng", desc="", text=[COMMENT]))
            tags.add(WXXX(encoding=encoding, desc="", url=URL))
            tags.add(TXXX(encoding=encoding, desc="Mood", text=["Calm"]))
            tags.add(APIC(encoding=encoding, mime="image/png", type=3, desc="Cover", data=c.png))
            tags.save(c.path(name), v2_version=version, v1=2 if with_v1 else 0, padding=lambda info: 200)
            c.expect_v2(name)
            if with_v1:
                # mutagen fills ID3v1 from the ID3v2 frames, '?' where a letter does not fit.
                c.expect_v1_text(name, V1TITLE=TITLE, V1ARTIST=ARTIST, V1ALBUM=ALBUM)
    # Tag only, no audio behind it.
    tags = ID3()
    tags.add(TIT2(encoding=3, text=[TITLE]))
    c.write("mutagen-v24-tag-only.id3", b"")
    tags.save(c.path("mutagen-v24-tag-only.id3"), v2_version=4, padding=lambda info: 0)
    c.expect("mutagen-v24-tag-only.id3", TIT2=TITLE)


def eyed3_files(c):
    for version, encoding in (("2.3", "latin1"), ("2.3", "utf16"), ("2.4", "utf8"), ("2.4", "utf16-be")):
        name = f"eyed3-v{version.replace('.', '')}-{encoding}.mp3"
        c.write(name, audio())
        subprocess.run(["eyeD3", "-Q", "--no-color", f"--to-v{version}", "--encoding", encoding,
                        "-t", TITLE, "-a", ARTIST, "-A", ALBUM, "--add-comment", COMMENT,
                        "--user-url-frame", f":{URL}", "--add-image", f"{c.png_path}:FRONT_COVER:Cover",
                        c.path(name)], check=True, stdout=subprocess.DEVNULL)
        c.expect_v2(name)
    name = "eyed3-v11.mp3"
    c.write(name, audio())
    subprocess.run(["eyeD3", "-Q", "--no-color", "--to-v1.1", "-t", V1["title"], "-a", V1["artist"],
                    "-A", V1["album"], "-Y", V1["year"], "-c", V1["comment"], "-n", "7", "-G", "Jazz",
                    c.path(name)], check=True, stdout=subprocess.DEVNULL)
    c.expect_v1(name, track=7, genre=8)


def id3v2_files(c):
    # id3lib writes ISO-8859-1 2.3 and an ID3v1.1 tag together.
    name = "id3lib-v23-and-v11.mp3"
    c.write(name, audio())
    subprocess.run(["id3v2", "-t", TITLE, "-a", ARTIST, "-A", ALBUM, "-c", f":{COMMENT}:eng",
                    "-y", "2001", "-T", "5", "-g", "17", c.path(name)], check=True, stdout=subprocess.DEVNULL)
    c.expect(name, TIT2=TITLE, TPE1=ARTIST, TALB=ALBUM, COMM=COMMENT)
    c.expect_v1_text(name, V1TITLE=TITLE, V1ARTIST=ARTIST, V1ALBUM=ALBUM)
    c.expect(name, V1TRACK=5, V1GENRE=17)
    name = "id3lib-v11-only.mp3"
    c.write(name, audio())
    subprocess.run(["id3v2", "-1", "-t", V1["title"], "-a", V1["artist"], "-A", V1["album"],
                    "-y", V1["year"], "-c", V1["comment"], "-T", "3", "-g", "13", c.path(name)],
                   check=True, stdout=subprocess.DEVNULL)
    c.expect_v1(name, track=3, genre=13)


def plain_frames(major, compress=False, **options):
    frame = hm.frame23 if major == 3 else hm.frame24
    return (frame("TIT2", hm.text_data(TITLE), compress=compress, **options)
            + frame("TPE1", hm.text_data(ARTIST), compress=compress, **options)
            + frame("TALB", hm.text_data(ALBUM), **options)
            + frame("COMM", hm.comment_data(COMMENT), compress=compress, **options)
            + frame("WXXX", hm.wxxx_data(URL), **options)
            + frame("APIC", hm.apic_data(c_png), compress=compress, **options))


def handmade_files(c):
    global c_png
    c_png = c.png
    v23 = plain_frames(3)
    made = {
        "hand-v23-unsync.mp3": hm.tag(3, hm.unsync(v23), flags=0x80) + audio(),
        "hand-v23-compressed.mp3": hm.tag(3, plain_frames(3, compress=True)) + audio(),
        "hand-v23-ext-header.mp3": hm.tag(3, b"\x00\x00\x00\x06\x00\x00\x00\x00\x00\x40" + v23, flags=0x40) + audio(),
        "hand-v23-ext-header-crc.mp3": hm.tag(
            3, b"\x00\x00\x00\x0a\x80\x00\x00\x00\x00\x40" + zlib.crc32(v23).to_bytes(4, "big") + v23,
            flags=0x40) + audio(),
        "hand-v24-frame-unsync.mp3": hm.tag(4, plain_frames(4, unsynchronise=True)) + audio(),
        "hand-v24-compressed.mp3": hm.tag(4, plain_frames(4, compress=True)) + audio(),
        "hand-v24-length-indicator.mp3": hm.tag(4, plain_frames(4, length_indicator=True)) + audio(),
        # Extended header: size 14, one flag byte (CRC and restrictions), a
        # 35-bit CRC in five 7-bit bytes, one restrictions byte.
        "hand-v24-ext-header-crc-restrictions.mp3": hm.tag(
            4, hm.syncsafe(14) + b"\x01\x30\x05\x00" + hm.syncsafe(zlib.crc32(plain_frames(4)) >> 4)
            + b"\x01\x00" + plain_frames(4), flags=0x40) + audio(),
        "hand-v24-footer.mp3": hm.tag(4, plain_frames(4), flags=0x10, padding=0, footer=True) + audio(),
        "hand-v24-tag-only.id3": hm.tag(4, plain_frames(4), padding=0),
    }
    for name, data in made.items():
        c.write(name, data)
        c.expect_v2(name)

    name = "hand-v10.mp3"
    c.write(name, audio() + hm.id3v1(**V1, track=0, genre=12))
    c.expect_v1(name, track=0, genre=12)
    name = "hand-v24-and-v11.mp3"
    c.write(name, hm.tag(4, plain_frames(4)) + audio() + hm.id3v1(**V1, track=9, genre=80))
    c.expect_v2(name)
    c.expect_v1(name, track=9, genre=80)
    c.write("no-tag.mp3", audio())
    c.write("empty.mp3", b"")

    # Damaged tags: each must load as an error or as far as it is sound, never more.
    good = hm.tag(4, plain_frames(4)) + audio()
    c.write("damaged-truncated-in-tag.mp3", good[:300])
    c.write("damaged-tag-size-beyond-file.id3", good[:10] + plain_frames(4)[:200])
    oversized = b"TPE1" + (5000).to_bytes(4, "big") + b"\x00\x00" + hm.text_data(ARTIST)
    c.write("damaged-frame-size-beyond-tag.mp3", hm.tag(3, hm.frame23("TIT2", hm.text_data(TITLE)) + oversized)
            + audio())
    c.write("damaged-ext-header-size.mp3", hm.tag(4, hm.syncsafe(100000) + b"\x01\x00" + plain_frames(4),
                                                  flags=0x40) + audio())
    c.write("damaged-compressed-data.mp3", hm.tag(3, b"TIT2\x00\x00\x00\x0c\x00\x80\x00\x00\x00\x40not zlib"
                                                  + hm.frame23("TPE1", hm.text_data(ARTIST))) + audio())
    c.expect("damaged-compressed-data.mp3", TIT2="", TPE1=ARTIST)
    c.write("damaged-version-22.mp3", b"ID3\x02\x00\x00" + hm.syncsafe(20) + b"TT2\x00\x00\x05\x00Old!" + b"\x00" * 10
            + audio())
    c.write("damaged-version-5.mp3", b"ID3\x05\x00\x00" + hm.syncsafe(20) + b"\x00" * 20 + audio())


def main():
    folder = os.path.abspath(sys.argv[1])
    # Written beside the folder and moved in one file at a time: a
    # reconfigure runs this while tests may be reading the corpus, and a
    # reader must find every file whole, never missing or half written.
    fresh = f"{folder}.new-{os.getpid()}"
    if os.path.isdir(fresh):
        shutil.rmtree(fresh)
    os.makedirs(fresh)
    try:
        c = Corpus(fresh)
        mutagen_files(c)
        eyed3_files(c)
        id3v2_files(c)
        handmade_files(c)
        c.finish()
        os.makedirs(folder, exist_ok=True)
        names = set(os.listdir(fresh))
        for name in sorted(names):
            os.replace(os.path.join(fresh, name), os.path.join(folder, name))
        for name in set(os.listdir(folder)) - names:
            stale = os.path.join(folder, name)
            shutil.rmtree(stale) if os.path.isdir(stale) else os.remove(stale)
    finally:
        shutil.rmtree(fresh, ignore_errors=True)


if __name__ == "__main__":
    main()
