#!/usr/bin/python3
"""Kills a save (or removal) at each of its system calls, and fails it at each
of its file calls with EIO and with ENOSPC, on a real file system of its own
(a small tmpfs, or an ext4 image on a loop device), and checks what is left.

    kill_check.py SAVE_ONCE SCRATCH_DIR tmpfs|ext4

After a kill the file must be the file as it was before the save, or the file
as the same save leaves it when nothing goes wrong, byte for byte. Where the
audio is shifted by whole blocks (ext4), a third state is allowed between the
shift and the new header: no readable tag, the audio whole and in place. After
an injected error the save must report the error and leave the old file, or
report success and leave the new one. Both the old and the new file are read
by mutagen too. Mounting needs root: without it the test skips (77).
"""
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
AUDIO = random.Random(7).randbytes(4096 * 75)  # whole blocks: tags of whole blocks can be shifted

def mutagen_title(path):
    from mutagen.id3 import ID3, ID3NoHeaderError
    try:
        frame = ID3(path).get("TIT2")
        return str(frame.text[0]) if frame else None
    except ID3NoHeaderError:
        return None


def mutagen_write(path, title):
    from mutagen.id3 import ID3, TIT2, TPE1
    tag = ID3()
    tag.add(TIT2(encoding=3, text=title))
    tag.add(TPE1(encoding=3, text="Artist"))
    tag.save(path, v2_version=3)


# name, how the file is prepared (("title", TEXT) through the library,
# ("mutagen", TEXT) through mutagen), what the save under test does,
# whether it may shift blocks on ext4.
CASES = [
    ("growing save", [("title", "Old title")], ["title", "@40000"], True),
    ("shrinking save", [("title", "@40000")], ["title", "Short"], True),
    ("same-size save", [("title", "Old title")], ["title", "New title"], False),
    ("same-size save of a tag over 16 KiB", [("title", "@20000")], ["title", "@20001"], False),
    ("removal", [("title", "@9000")], ["remove"], True),
    ("first save of a file mutagen wrote", [("mutagen", "Mutagen title")], ["title", "New title"], False),
]


class Disk:
    def __init__(self, kind, scratch):
        self.folder = tempfile.mkdtemp(prefix="kill-" + kind + "-", dir=scratch)
        self.mount = os.path.join(self.folder, "mnt")
        os.mkdir(self.mount)
        if kind == "tmpfs":
            command = ["mount", "-t", "tmpfs", "-o", "size=64m", "tmpfs", self.mount]
        else:
            image = os.path.join(self.folder, "disk.img")
            subprocess.run(["truncate", "-s", "64M", image], check=True)
            subprocess.run(["mkfs.ext4", "-q", "-F", image], check=True)
            command = ["mount", "-o", "loop", image, self.mount]
        subprocess.run(command, check=True)

    def close(self):
        subprocess.run(["umount", "-l", self.mount], check=False)
        shutil.rmtree(self.folder, ignore_errors=True)


def run(save_once, action, path, strace=()):
    command = list(strace) + [save_once, action[0], path] + action[1:]
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def syscalls_of_save(save_once, action, path, folder, mount):
    """(name, occurrence counted from the start, whether it acts on the disk
    under test) of every call after the marker."""
    trace = os.path.join(folder, "trace.txt")
    run(save_once, action, path, ["strace", "-qq", "-o", trace])
    seen, after, marked = {}, [], False
    ours = set()  # descriptors of files and folders on the disk under test
    with open(trace, errors="replace") as lines:
        for line in lines:
            match = re.match(r"(\w+)\((\d+|AT_FDCWD)?(?:, (\d+|AT_FDCWD)?)?(?:, [^,]*, (\d+))?", line)
            if not match:
                continue
            name = match.group(1)
            seen[name] = seen.get(name, 0) + 1
            fds = {int(g) for g in match.group(2, 4) if g and g.isdigit()}
            on_disk = mount in line or bool(fds & ours)
            result = re.search(r"\) += (\d+)", line)
            if on_disk and name in ("openat", "open") and result:
                ours.add(int(result.group(1)))
            if name == "close" and fds & ours:
                ours -= fds
            if name == "getppid":
                marked = True
            elif marked and name not in ("exit_group", "exit"):
                after.append((name, seen[name], on_disk))
    os.remove(trace)
    if not marked:
        raise SystemExit("the save's marker call was not traced")
    return after


def check_case(save_once, kind, disk, case):
    name, steps, action, may_shift = case
    work = os.path.join(disk.mount, "work")
    os.makedirs(work, exist_ok=True)
    prepared = os.path.join(disk.mount, "prepared.mp3")
    with open(prepared, "wb") as out:
        out.write(AUDIO)
    for how, text in steps:
        if how == "mutagen":
            mutagen_write(prepared, text)
        elif run(save_once, ["title", text], prepared).returncode != 0:
            raise SystemExit(name + ": preparing the file failed")
    os.chmod(prepared, 0o640)
    with open(prepared, "rb") as f:
        before = f.read()

    path = os.path.join(work, "song.mp3")

    def fresh():
        for leftover in os.listdir(work):
            os.remove(os.path.join(work, leftover))
        shutil.copyfile(prepared, path)
        os.chmod(path, 0o640)

    fresh()
    if run(save_once, action, path).returncode != 0:
        raise SystemExit(name + ": the save failed without any fault")
    with open(path, "rb") as f:
        after = f.read()
    problems = []
    if os.stat(path).st_mode & 0o7777 != 0o640:
        problems.append("the saved file lost its mode")
    expected = None if action[0] == "remove" else ("x" * int(action[1][1:]) if action[1][0] == "@" else action[1])
    if mutagen_title(path) != expected:
        problems.append("mutagen reads %r from the saved file" % mutagen_title(path))
    old_title = mutagen_title(prepared)
    if not after.endswith(AUDIO) or not before.endswith(AUDIO):
        problems.append("the audio is not whole without any fault")

    fresh()
    calls = syscalls_of_save(save_once, action, path, disk.folder, disk.mount)
    names = {call for call, _, _ in calls}
    way = "replaced" if names & {"renameat2", "renameat", "rename"} else \
        "blocks shifted" if "fallocate" in names and len(before) != len(after) else "in place"
    shift_window = kind == "ext4" and may_shift and way == "blocks shifted"

    def state():
        with open(path, "rb") as f:
            data = f.read()
        if data == before:
            return "old"
        if data == after:
            return "new"
        if shift_window and data[:3] != b"ID3" and data.endswith(AUDIO) and len(data) in (len(before), len(after)):
            return "no tag"
        return "damaged"

    counts = {}
    litter = 0
    runs = [(call, when, "signal=KILL") for call, when, _ in calls]
    # Errors only where the save touches the disk under test: a sanitizer's
    # own pipes and files are no business of the save.
    runs += [(call, when, "error=" + error) for call, when, on_disk in calls if on_disk
             for error in ("EIO", "ENOSPC")]
    for call, when, fault in runs:
        fresh()
        result = run(save_once, action, path,
                     ["strace", "-qq", "-o", "/dev/null", "-e", "trace=" + call,
                      "-e", "inject=%s:%s:when=%d" % (call, fault, when)])
        found = state()
        if fault.startswith("error"):
            expected_state = "new" if result.returncode == 0 else "old"
            if result.returncode not in (0, 1) or found != expected_state:
                found = "damaged" if found not in ("old", "new") else "wrong result"
        if found in ("damaged", "wrong result"):
            problems.append("%s at %s #%d: %s (exit %d, %s)" % (
                fault, call, when, found, result.returncode, result.stdout.decode().strip()))
        key = ("kill" if fault.startswith("signal") else fault.split("=")[1], found)
        counts[key] = counts.get(key, 0) + 1
        litter += len(os.listdir(work)) - 1
    summary = ", ".join("%s %s %d" % (fault, found, n) for (fault, found), n in sorted(counts.items()))
    print("%-5s %-36s %-14s %3d calls: %s; files left beside it: %d" % (
        kind, name, way, len(calls), summary, litter))
    if old_title is None and steps[-1][0] != "mutagen" and name != "removal":
        problems.append("mutagen reads no title from the prepared file")
    return problems, len(runs)


def main():
    # LeakSanitizer cannot run under strace (both trace the process): a
    # sanitizer build checks everything else.
    os.environ["ASAN_OPTIONS"] = os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
    if len(sys.argv) != 4 or sys.argv[3] not in ("tmpfs", "ext4"):
        raise SystemExit(__doc__)
    save_once, scratch, kind = sys.argv[1], sys.argv[2], sys.argv[3]
    if os.geteuid() != 0:
        print("skipped: mounting a small file system needs root")
        return SKIP
    if not shutil.which("strace"):
        print("strace is missing (scripts/install-deps.sh installs it)")
        return 1
    os.makedirs(scratch, exist_ok=True)
    disk = Disk(kind, scratch)
    problems, total = [], 0
    try:
        for case in CASES:
            found, runs = check_case(save_once, kind, disk, case)
            problems += ["%s: %s" % (case[0], p) for p in found]
            total += runs
    finally:
        disk.close()
    for problem in problems:
        print("FAIL " + problem)
    print("%d runs on %s, %d problems" % (total, kind, len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
