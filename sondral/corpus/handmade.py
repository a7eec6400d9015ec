"""Byte-level builders for the tags no peer tagger writes: whole-tag and
per-frame unsynchronisation, compressed frames, extended headers, footers,
data length indicators, ID3v1.0, and damaged tags."""
import struct
import zlib


def syncsafe(n):
    return bytes(((n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F))


def unsync(data):
    """Inserts 0x00 after every 0xFF that precedes 0xE0 or more, or 0x00, or ends the data."""
    out = bytearray()
    for i, b in enumerate(data):
        out.append(b)
        if b == 0xFF and (i + 1 == len(data) or data[i + 1] >= 0xE0 or data[i + 1] == 0):
            out.append(0)
    return bytes(out)


def text_data(text, encoding=0):
    codec = {0: "latin-1", 1: "utf-16", 2: "utf-16-be", 3: "utf-8"}[encoding]
    return bytes((encoding,)) + text.encode(codec)


def comment_data(text, lang=b"eng"):
    return b"\x00" + lang + b"\x00" + text.encode("latin-1")


def wxxx_data(url):
    return b"\x00\x00" + url.encode("latin-1")


def apic_data(png, description="Cover"):
    return b"\x00image/png\x00\x03" + description.encode("latin-1") + b"\x00" + png


def frame23(frame_id, data, compress=False):
    """A 2.3 frame; compressed frames carry their inflated size first."""
    flags = 0
    if compress:
        data = struct.pack(">I", len(data)) + zlib.compress(data)
        flags = 0x80
    return frame_id.encode() + struct.pack(">I", len(data)) + b"\x00" + bytes((flags,)) + data


def frame24(frame_id, data, compress=False, unsynchronise=False, length_indicator=False):
    """A 2.4 frame; a data length indicator comes with compression."""
    flags = 0
    plain_size = len(data)
    if compress:
        data = zlib.compress(data)
        flags |= 0x08
        length_indicator = True
    if unsynchronise:
        data = unsync(data)
        flags |= 0x02
    if length_indicator:
        data = syncsafe(plain_size) + data
        flags |= 0x01
    return frame_id.encode() + syncsafe(len(data)) + b"\x00" + bytes((flags,)) + data


def tag(major, body, flags=0, padding=64, footer=False):
    body = body + b"\x00" * padding
    header = b"ID3" + bytes((major, 0, flags)) + syncsafe(len(body))
    return header + body + (b"3DI" + header[3:] if footer else b"")


def id3v1(title, artist, album, year, comment, track, genre):
    def field(text, size):
        return text.encode("latin-1")[:size].ljust(size, b"\x00")
    if track:
        return b"TAG" + field(title, 30) + field(artist, 30) + field(album, 30) + field(year, 4) + \
            field(comment, 28) + b"\x00" + bytes((track, genre))
    return b"TAG" + field(title, 30) + field(artist, 30) + field(album, 30) + field(year, 4) + \
        field(comment, 30) + bytes((genre,))
