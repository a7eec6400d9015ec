#!/usr/bin/python3
"""Writes the small MP3 files that the sondral-tag tests work on, into FOLDER:

  no-tags.mp3      MPEG audio frames only
  id3v1-only.mp3   the audio and an ID3v1.1 tag
  id3v2-title.mp3  an ID3v2.3 tag (title, artist; padding) and the audio
  id3v1v2.mp3      an ID3v2.3 tag (six text frames), the audio and an ID3v1.1
                   tag (the README's walk-through starts from it)
  id3v22.mp3       an ID3v2.2 tag (which the library refuses) and the audio

Every byte is written here, so the files are the project's own. Every run
writes the same bytes.

Usage: make_tagger_files.py FOLDER
"""
import os
import sys


def audio(frames=12):
    """MPEG-1 Layer III frames (128 kbit/s, 44.1 kHz, 417 bytes each)."""
    body = bytes((i * 7) % 251 for i in range(413))
    return (b"\xff\xfb\x90\x00" + body) * frames


def syncsafe(size):
    return bytes((size >> shift) & 0x7F for shift in (21, 14, 7, 0))


def id3v23(frames, padding=256):
    def frame(frame_id, text):
        body = b"\0" + text.encode("latin-1")
        return frame_id.encode() + len(body).to_bytes(4, "big") + b"\0\0" + body
    data = b"".join(frame(frame_id, text) for frame_id, text in frames) + bytes(padding)
    return b"ID3\3\0\0" + syncsafe(len(data)) + data


def id3v22(frames, padding=64):
    def frame(frame_id, text):
        body = b"\0" + text.encode("latin-1")
        return frame_id.encode() + len(body).to_bytes(3, "big") + body
    data = b"".join(frame(frame_id, text) for frame_id, text in frames) + bytes(padding)
    return b"ID3\2\0\0" + syncsafe(len(data)) + data


def id3v1(title, artist, album, year, comment, track, genre):
    def field(text, size):
        return text.encode("latin-1")[:size].ljust(size, b"\0")
    return (b"TAG" + field(title, 30) + field(artist, 30) + field(album, 30) + field(year, 4)
            + field(comment, 28) + b"\0" + bytes((track, genre)))


def main(folder):
    os.makedirs(folder, exist_ok=True)
    sound = audio()
    v2 = id3v23([("TIT2", "Title"), ("TPE1", "Artist"), ("TALB", "Album")])
    v1 = id3v1("Title", "Artist", "Album", "2004", "Comment", 2, 12)
    song = [("TIT2", "Test Tone"), ("TPE1", "Kestrin Test Ensemble"), ("TALB", "Sample Files"),
            ("TYER", "2004"), ("TRCK", "02/10"), ("TCON", "Ambient")]
    files = {
        "no-tags.mp3": sound,
        "id3v1-only.mp3": sound + v1,
        "id3v2-title.mp3": v2 + sound,
        "id3v1v2.mp3": id3v23(song, padding=1024) + sound
                       + id3v1("Test Tone", "Kestrin Test Ensemble", "Sample Files", "2004", "", 2, 26),
        "id3v22.mp3": id3v22([("TT2", "Title"), ("TP1", "Artist"), ("TAL", "Album")]) + sound,
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
