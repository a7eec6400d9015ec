"""An independent, deliberately simple reader of the files the corpus holds:
what the header says, the frames in file order up to the padding, whether an
ID3v1 tag ends the file, and the texts as mutagen decodes them. It writes
REFERENCE.json in the layout of the outside corpus, so the same tests read
both."""
import json
import os


def syncsafe(b):
    return (b[0] << 21) | (b[1] << 14) | (b[2] << 7) | b[3]


def resync(body):
    return body.replace(b"\xff\x00", b"\xff")


def frames_of(major, flags, body):
    """Frame IDs, sizes and flag bytes in file order, up to the padding."""
    if major == 3 and flags & 0x80:
        body = resync(body)
    pos = 0
    if flags & 0x40 and len(body) >= 4:
        ext = int.from_bytes(body[:4], "big")
        pos = ext + 4 if major == 3 else syncsafe(body[:4])
    frames = []
    while pos + 10 <= len(body) and body[pos] != 0:
        frame_id = body[pos:pos + 4].decode("latin-1")
        raw = body[pos + 4:pos + 8]
        size = syncsafe(raw) if major == 4 else int.from_bytes(raw, "big")
        if pos + 10 + size > len(body):
            break
        frames.append({"id": frame_id, "size": size, "flags": [body[pos + 8], body[pos + 9]]})
        pos += 10 + size
    return frames


def mutagen_text(path):
    try:
        import mutagen.id3
        tags = mutagen.id3.ID3(path)
    except Exception:
        return {}
    out = {}
    for frame in tags.values():
        if frame.FrameID.startswith("T") and frame.FrameID != "TXXX":
            out.setdefault(frame.FrameID, []).extend(str(t) for t in frame.text)
    return out


def describe(path):
    data = open(path, "rb").read()
    entry = {"file": os.path.basename(path), "size": len(data),
             "id3v1": len(data) >= 128 and data[-128:-125] == b"TAG", "id3v2": None}
    if len(data) >= 10 and data[:3] == b"ID3" and data[3] != 0xFF and data[4] != 0xFF \
            and all(b < 0x80 for b in data[6:10]):
        size = syncsafe(data[6:10])
        tag = {"major": data[3], "revision": data[4], "flags": data[5], "size": size}
        if 10 + size > len(data):
            tag["truncated"] = True
        if data[3] in (3, 4):
            tag["frames"] = frames_of(data[3], data[5], data[10:10 + size])
        entry["id3v2"] = tag
        entry["mutagen_text"] = mutagen_text(path)
    return entry


def write_reference(folder):
    names = sorted(n for n in os.listdir(folder) if n.endswith((".mp3", ".id3")))
    with open(os.path.join(folder, "REFERENCE.json"), "w") as out:
        json.dump([describe(os.path.join(folder, n)) for n in names], out, indent=1, ensure_ascii=True)
