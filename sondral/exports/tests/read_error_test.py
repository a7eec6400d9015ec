#!/usr/bin/python3
"""A read error anywhere in a load blocks the save through that handle.

Runs load_then_save (a load and a save of one file through one handle)
under strace, once for every read(2) and pread64(2) the program makes, with
that call failing with EIO. Whenever the load reports a read or input/output error,
the save must be refused with 0xFE00 and the file must be byte for byte as
before. The runs that fail the first read(2) of the file (the header) must
be among them. The large frame body that the load leaves in the file comes
in by pread64(2) when the save reads it: failing the first pread64(2) of the
file must refuse the save with the load's read error (0x0300), and any save
that reports an error must leave the file as it was.

Usage: read_error_test.py LOAD_THEN_SAVE
Exits 0 when all holds, 1 otherwise, 77 when strace cannot run here.
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile


def syncsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])


def frame23(frame_id, body):
    return frame_id.encode() + struct.pack(">I", len(body)) + b"\0\0" + body


def tagged_file():
    """A 2.3 tag of about 300 KB (more than one read) before some audio."""
    frames = (frame23("TIT2", b"\0Title") + frame23("TPE1", b"\0Artist") +
              frame23("PRIV", b"owner\0" + bytes(range(256)) * 1200) + frame23("TALB", b"\0Album"))
    body = frames + bytes(512)
    audio = bytes((i * 7) & 0xFF for i in range(40000))
    return b"ID3\x03\x00\x00" + syncsafe(len(body)) + body + audio


def run(helper, path, call, when=None):
    command = ["strace", "-qq", "-y", "-e", "trace=" + call]
    if when is not None:
        command += ["-e", "inject=%s:error=EIO:when=%d" % (call, when)]
    return subprocess.run(command + [helper, path], capture_output=True, text=True)


def main():
    helper = sys.argv[1]
    if shutil.which("strace") is None:
        print("strace is not installed")
        return 77
    folder = tempfile.mkdtemp(prefix="sondral-read-error-")
    try:
        path = os.path.join(folder, "song.mp3")
        original = tagged_file()
        problems = []
        runs = failed_loads = 0
        # The header and the small frames come by read(2), the large
        # frame's body by pread64(2) when the save needs it.
        for call in ("read", "pread64"):
            with open(path, "wb") as f:
                f.write(original)
            plain = run(helper, path, call)
            if plain.returncode != 0 or "ptrace" in plain.stderr:
                print("strace cannot trace here:", plain.stderr.strip())
                return 77
            calls = [line for line in plain.stderr.splitlines() if line.startswith(call + "(")]
            file_calls = [i + 1 for i, line in enumerate(calls) if "song.mp3" in line.split(",")[0]]
            if not file_calls:
                problems.append("no %s of the file:\n  %s" % (call, "\n  ".join(calls)))
                continue
            failed = []
            saves_failed = {}
            for when in range(1, len(calls) + 1):
                with open(path, "wb") as f:
                    f.write(original)
                result = run(helper, path, call, when)
                runs += 1
                words = re.findall(r"^([0-9A-F]{4}) ([0-9A-F]{4})$", result.stdout, re.M)
                if not words:
                    continue  # the program could not start (a library's read failed)
                load, save = (int(w, 16) for w in words[0])
                with open(path, "rb") as f:
                    now = f.read()
                if (load >> 8) in (0x03, 0x05):
                    failed.append(when)
                    if save != 0xFE00 or now != original:
                        problems.append("%s %d failed: load %04X, then save %04X%s" % (
                            call, when, load, save, "" if now == original else ", file changed"))
                elif save >= 0x0100:
                    saves_failed[when] = save
                    if now != original:
                        problems.append("%s %d failed: load %04X, save %04X, file changed" % (call, when, load, save))
            if call == "read":
                # The load's first read of the file (the header) must be among them.
                if file_calls[0] not in failed:
                    problems.append("failing the first read of the file (%d) did not fail the load" % file_calls[0])
            elif saves_failed.get(file_calls[0]) != 0x0300:
                problems.append("failing the first pread64 of the file (%d) gave save %s, not 0300" % (
                    file_calls[0], saves_failed.get(file_calls[0])))
            failed_loads += len(failed)
        for problem in problems:
            print(problem)
        if not problems:
            print("%d runs; %d loads failed by a read error, each blocked the save" % (runs, failed_loads))
        return 1 if problems else 0
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    sys.exit(main())
