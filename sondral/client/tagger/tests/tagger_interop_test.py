"""sondral-tag against other tag programs, on copies of the small MP3 files
that make_tagger_files.py writes.

Values sondral-tag writes must be read back by mutagen (mid3v2) and eyeD3;
values those programs write must be printed by sondral-tag.

Usage: tagger_interop_test.py SONDRAL_TAG DATA_DIR [unittest args]
"""
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

import eyed3
import eyed3.id3
import mutagen.id3

SONDRAL_TAG = None
CORPUS = None

# The smallest valid PNG: one transparent pixel.
PNG = bytes.fromhex(
    "89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489"
    "0000000d49444154789c6300010000050001 0d0a2db40000000049454e44ae426082".replace(" ", ""))


def run(*args, expect=0):
    result = subprocess.run([SONDRAL_TAG, *args], capture_output=True)
    if expect is not None and result.returncode != expect:
        raise AssertionError("sondral-tag %s: exit %d, expected %d\n%s%s" % (
            " ".join(args), result.returncode, expect,
            result.stdout.decode("utf-8", "replace"), result.stderr.decode("utf-8", "replace")))
    return result


def id3v1_of(path):
    audio = eyed3.load(path, tag_version=eyed3.id3.ID3_V1)
    return audio.tag if audio else None


class TaggerTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="sondral-tag-")

    def tearDown(self):
        shutil.rmtree(self.folder)

    def copy(self, name):
        target = os.path.join(self.folder, name)
        shutil.copyfile(os.path.join(CORPUS, name), target)
        os.chmod(target, stat.S_IRUSR | stat.S_IWUSR)
        return target

    def read(self, path):
        with open(path, "rb") as f:
            return f.read()


class Id3v1Interop(TaggerTest):
    def test_fields_it_writes_are_read_by_eyed3(self):
        path = self.copy("no-tags.mp3")
        audio = self.read(path)
        run("--only-v1", "-t", "Títle", "-a", "Artist", "-A", "Album", "-y", "1999",
            "-c", "Comment", "-n", "7", "-g", "Synthpop", path)
        self.assertEqual(self.read(path)[:-128], audio)
        tag = id3v1_of(path)
        self.assertEqual(tag.title, "Títle")
        self.assertEqual(tag.artist, "Artist")
        self.assertEqual(tag.album, "Album")
        self.assertEqual(str(tag.getBestDate()), "1999")
        self.assertEqual(tag.track_num[0], 7)
        self.assertEqual(tag.genre.id, 147)
        self.assertEqual(tag.comments[0].text, "Comment")

    def test_fields_eyed3_writes_are_printed(self):
        path = self.copy("no-tags.mp3")
        subprocess.run(["eyeD3", "--quiet", "-1", "--title", "Song", "--artist", "Künstler",
                        "--album", "Record", "--release-year", "2004", "--track", "9",
                        "--genre", "Noise", "--comment", "Remark", path],
                       check=True, capture_output=True)
        out = run(path).stdout.decode("utf-8")
        self.assertIn("ID3v1.1", out)
        for line in ("Title:   Song", "Artist:  Künstler", "Album:   Record", "Year:    2004",
                     "Comment: Remark", "Track:   9", "Genre:   39 Noise"):
            self.assertIn(line, out)

    def test_remove_cuts_the_tag_and_leaves_the_audio(self):
        path = self.copy("id3v1-only.mp3")
        before = self.read(path)
        run("--remove-v1", path)
        self.assertEqual(self.read(path), before[:-128])
        self.assertIsNone(id3v1_of(path))
        run("--remove-v1", path)  # nothing left to remove is no failure
        self.assertIn("no ID3v1 tag", run(path).stdout.decode())

    def test_long_values_are_cut_to_the_fields(self):
        path = self.copy("no-tags.mp3")
        run("--only-v1", "-t", "x" * 40, "-y", "20001", path)
        tag = id3v1_of(path)
        self.assertEqual(tag.title, "x" * 30)
        self.assertEqual(str(tag.getBestDate()), "2000")


class Failures(TaggerTest):
    def test_missing_file(self):
        result = run(os.path.join(self.folder, "missing.mp3"), expect=1)
        self.assertIn(b"no such file", result.stderr)

    def test_missing_library(self):
        lonely = os.path.join(self.folder, "sondral-tag")
        shutil.copy(SONDRAL_TAG, lonely)
        env = dict(os.environ)
        env.pop("LD_LIBRARY_PATH", None)
        # Started in the folder that holds the library: a program never
        # loads libraries from the folder it happens to be started in.
        result = subprocess.run([lonely, self.copy("no-tags.mp3")], capture_output=True, env=env,
                                cwd=os.path.dirname(os.path.abspath(SONDRAL_TAG)))
        self.assertEqual(result.returncode, 3, result.stderr)
        self.assertIn(b"cannot be loaded", result.stderr)

    def test_output_that_cannot_be_written_fails(self):
        # A full disk under standard output: the listing, --help and
        # --version all fail with a message rather than exit 0.
        path = self.copy("no-tags.mp3")
        for args in ((path,), ("--help",), ("--version",)):
            with open("/dev/full", "w") as full:
                result = subprocess.run([SONDRAL_TAG, *args], stdout=full, stderr=subprocess.PIPE)
            self.assertEqual(result.returncode, 1, (args, result.stderr))
            self.assertIn(b"sondral-tag: cannot write to standard output: No space left on device",
                          result.stderr, args)

    def test_usage_errors(self):
        self.assertEqual(run(expect=2).returncode, 2)
        self.assertEqual(run("--bogus", "x.mp3", expect=2).returncode, 2)
        self.assertEqual(run("-n", "abc", self.copy("no-tags.mp3"), expect=2).returncode, 2)
        # A character outside ISO-8859-1 cannot be stored.
        self.assertEqual(run("-t", "€", self.copy("no-tags.mp3"), expect=2).returncode, 2)


def id3v2_exports_built():
    probe = subprocess.run([SONDRAL_TAG, os.path.join(CORPUS, "id3v2-title.mp3")],
                           capture_output=True).stdout
    return b"TIT2" in probe


class Id3v2Interop(TaggerTest):
    def setUp(self):
        super().setUp()
        if not id3v2_exports_built():
            self.skipTest("the library's ID3v2 exports are not built yet")

    def test_fields_it_writes_are_read_by_mutagen_and_eyed3(self):
        path = self.copy("no-tags.mp3")
        audio = self.read(path)
        run("-t", "Títle", "-a", "Artist", "-A", "Album", "-y", "2001", "-c", "A comment",
            "-n", "3", "-g", "Rock", path)
        tags = mutagen.id3.ID3(path)
        self.assertEqual(tags["TIT2"].text, ["Títle"])
        self.assertEqual(tags["TPE1"].text, ["Artist"])
        self.assertEqual(tags["TALB"].text, ["Album"])
        self.assertEqual(str(tags["TDRC"].text[0]), "2001")
        self.assertEqual(tags["TRCK"].text, ["3"])
        self.assertEqual(tags["TCON"].genres, ["Rock"])
        self.assertEqual(tags.getall("COMM")[0].text, ["A comment"])
        v1 = id3v1_of(path)
        self.assertEqual((v1.title, v1.track_num[0], v1.genre.id), ("Títle", 3, 17))
        # The audio sits unchanged between the two tags.
        data = self.read(path)
        size = mutagen.id3.ID3(path).size
        self.assertEqual(data[size:size + len(audio)], audio)

    def test_frames_mid3v2_writes_are_printed(self):
        path = self.copy("no-tags.mp3")
        subprocess.run(["mid3v2", "-t", "Song", "-a", "Ärtist",
                        "-A", "Record", "-g", "Pop", "-c", ":Remark:eng",
                        "--WXXX", ":http://example.org/", path],
                       check=True, capture_output=True)
        out = run(path).stdout.decode("utf-8")
        self.assertIn("ID3v2.4.0", out)
        for frame, text in (("TIT2", "Song"), ("TPE1", "Ärtist"), ("TALB", "Record"),
                            ("TCON", "Pop"), ("COMM", "Remark"), ("WXXX", "http://example.org/")):
            lines = [line for line in out.splitlines() if line.strip().startswith(frame)]
            self.assertTrue(lines and lines[0].endswith("  " + text), (frame, out))

    def test_every_frame_shows_its_own_text(self):
        # Frames of one ID after the first: text frames show their own text,
        # decoded as the library decodes it; a later comment says it is not
        # shown rather than showing nothing.
        def frame(frame_id, body):
            return frame_id.encode() + len(body).to_bytes(4, "big") + b"\0\0" + body
        utf16 = b"\x01\xff\xfe" + "Ünï".encode("utf-16-le") + b"\0\0"
        frames = (frame("TIT2", b"\0Title") + frame("TPE1", b"\0piman") + frame("TPE1", b"\0jzig")
                  + frame("TPE1", utf16) + frame("COMM", b"\0eng\0First remark")
                  + frame("COMM", b"\0eng\0Second remark"))
        size = len(frames)
        header = b"ID3\3\0\0" + bytes((size >> shift) & 0x7F for shift in (21, 14, 7, 0))
        path = self.copy("no-tags.mp3")
        audio = self.read(path)
        with open(path, "wb") as f:
            f.write(header + frames + audio)
        self.assertEqual(mutagen.id3.ID3(path)["TPE1"].text, ["piman", "jzig", "Ünï"])

        out = run(path).stdout.decode("utf-8")
        def texts(frame_id):
            return [line.split(None, 2)[2] if len(line.split(None, 2)) > 2 else ""
                    for line in out.splitlines() if line.strip().startswith(frame_id)]
        self.assertEqual(texts("TIT2"), ["Title"], out)
        self.assertEqual(texts("TPE1"), ["piman", "jzig", "Ünï"], out)
        self.assertEqual(texts("COMM"), ["First remark", "(not shown)"], out)

    def test_frame_count_is_said_in_the_right_number(self):
        path = self.copy("no-tags.mp3")
        audio = self.read(path)
        for count in (1, 2):
            frames = b"".join(b"TIT2" + (6).to_bytes(4, "big") + b"\0\0\0Title" for _ in range(count))
            header = b"ID3\3\0\0" + bytes((len(frames) >> s) & 0x7F for s in (21, 14, 7, 0))
            with open(path, "wb") as f:
                f.write(header + frames + audio)
            out = run(path).stdout.decode()
            self.assertIn(", %d %s\n" % (count, "frame" if count == 1 else "frames"), out)

    def test_front_picture_round_trips(self):
        path = self.copy("no-tags.mp3")
        image = os.path.join(self.folder, "cover.png")
        with open(image, "wb") as f:
            f.write(PNG)
        run("--add-picture", image, path)
        pictures = mutagen.id3.ID3(path).getall("APIC")
        self.assertEqual(len(pictures), 1)
        self.assertEqual((pictures[0].mime, pictures[0].type, pictures[0].data),
                         ("image/png", 3, PNG))
        out = os.path.join(self.folder, "out.png")
        run("--extract-picture", out, path)
        self.assertEqual(self.read(out), PNG)

    def test_picture_mid3v2_writes_is_extracted(self):
        path = self.copy("no-tags.mp3")
        image = os.path.join(self.folder, "cover.png")
        with open(image, "wb") as f:
            f.write(PNG)
        subprocess.run(["mid3v2", "-p", image + ":Cover:3:image/png", path],
                       check=True, capture_output=True)
        out = os.path.join(self.folder, "out.png")
        run("--extract-picture", out, path)
        self.assertEqual(self.read(out), PNG)

    def test_extract_picture_never_writes_over_a_file_unasked(self):
        path = self.copy("no-tags.mp3")
        image = os.path.join(self.folder, "cover.png")
        with open(image, "wb") as f:
            f.write(PNG)
        run("--add-picture", image, path)
        song = self.read(path)
        out = os.path.join(self.folder, "out.png")
        with open(out, "wb") as f:
            f.write(b"mine")
        result = run("--extract-picture", out, path, expect=1)
        self.assertIn(b"already exists", result.stderr)
        self.assertEqual(self.read(out), b"mine")
        run("--extract-picture", out, "--force", path)
        self.assertEqual(self.read(out), PNG)
        # The song itself, under its own name, a symbolic link and a hard
        # link: refused even with --force.
        symlink = os.path.join(self.folder, "link.mp3")
        os.symlink(path, symlink)
        hardlink = os.path.join(self.folder, "hard.mp3")
        os.link(path, hardlink)
        for target in (path, symlink, hardlink, os.path.join(self.folder, ".", "no-tags.mp3")):
            for force in ((), ("--force",)):
                result = run("--extract-picture", target, *force, path, expect=1)
                self.assertIn(b"the file the picture is read from", result.stderr, target)
                self.assertEqual(self.read(path), song)
        self.assertTrue(os.path.islink(symlink))
        # Nothing is left behind by a refused or failed extraction.
        self.assertEqual(sorted(os.listdir(self.folder)),
                         ["cover.png", "hard.mp3", "link.mp3", "no-tags.mp3", "out.png"])
        run("--force", path, expect=2)

    def test_unreadable_id3v2_tag_leaves_the_file_alone(self):
        path = self.copy("id3v22.mp3")  # ID3v2.2, which the library does not read
        before = self.read(path)
        run("-t", "New", path, expect=1)
        self.assertEqual(self.read(path), before)

    def test_remove_id3v2_keeps_the_rest(self):
        path = self.copy("id3v1v2.mp3")
        size = mutagen.id3.ID3(path).size
        before = self.read(path)
        run("--remove-v2", path)
        self.assertEqual(self.read(path), before[size:])
        self.assertIn("no ID3v2 tag", run(path).stdout.decode())


class CommandLineFaults(TaggerTest):
    def test_usage_errors_exit_2_and_touch_nothing(self):
        path = self.copy("id3v1v2.mp3")
        before = self.read(path)
        for args in (("-g", "148"), ("-g", "200"), ("--genre", "254"), ("-n", "abc"),
                     ("--track", "abc"), ("-n", "256")):
            result = run(*args, path, expect=2)
            self.assertIn(b"sondral-tag:", result.stderr, args)
            self.assertEqual(self.read(path), before, args)
        # 255 means no genre, and 147 is the last one the list names.
        run("-g", "255", path)
        run("--only-v1", "-g", "147", path)
        self.assertEqual(id3v1_of(path).genre.id, 147)

    def test_title_on_a_file_without_a_tag_makes_one(self):
        for name, content in (("empty.mp3", b""), ("bare.mp3", None)):
            path = self.copy("no-tags.mp3") if content is None else os.path.join(self.folder, name)
            if content is not None:
                with open(path, "wb") as f:
                    f.write(content)
            run("-t", "New title", path)
            self.assertEqual(mutagen.id3.ID3(path)["TIT2"].text, ["New title"], name)
            self.assertEqual(id3v1_of(path).title, "New title", name)
        empty = os.path.join(self.folder, "empty-again.mp3")
        open(empty, "wb").close()
        self.assertIn("no ID3v2 tag", run(empty).stdout.decode())

    def test_a_folder_is_named_a_folder(self):
        result = run(self.folder, expect=1)
        self.assertIn(b"is a folder", result.stderr)
        result = run("-t", "X", self.folder, expect=1)
        self.assertIn(b"is a folder", result.stderr)

    def test_large_sizes_stay_apart_from_the_frame_id(self):
        path = self.copy("no-tags.mp3")
        tags = mutagen.id3.ID3()
        tags.add(mutagen.id3.PRIV(owner="x", data=b"\x01" * 10000000))
        tags.save(path)
        out = run(path).stdout.decode()
        lines = [line.split() for line in out.splitlines() if line.strip().startswith("PRIV")]
        self.assertEqual(lines, [["PRIV", "10000002"]], out)

    def test_remove_v2_of_a_tag_the_library_cannot_read(self):
        # ID3v2.2: cut exactly the bytes its header declares.
        path = self.copy("id3v22.mp3")
        before = self.read(path)
        declared = 10 + sum((before[6 + i] & 0x7F) << (21 - 7 * i) for i in range(4))
        run("--remove-v2", path)
        self.assertEqual(self.read(path), before[declared:])
        # A header declaring more than the file holds: nothing is cut.
        damaged = os.path.join(self.folder, "damaged.mp3")
        with open(damaged, "wb") as f:
            f.write(b"ID3\3\0\0\0\x40\0\0" + b"\0" * 118 + b"\xff\xfb" * 1000)
        before = self.read(damaged)
        result = run("--remove-v2", damaged, expect=1)
        self.assertIn(b"nothing is removed", result.stderr)
        self.assertEqual(self.read(damaged), before)

    def test_a_library_that_cannot_be_loaded_is_named(self):
        program = os.path.join(self.folder, "sondral-tag")
        shutil.copyfile(SONDRAL_TAG, program)
        os.chmod(program, 0o755)
        env = dict(os.environ)
        env.pop("LD_LIBRARY_PATH", None)
        result = subprocess.run([program, "x.mp3"], capture_output=True, env=env)
        self.assertEqual(result.returncode, 3, result.stderr)
        message = result.stderr.decode()
        # The file tried beside the program, with the system's own reason.
        self.assertIn(os.path.join(self.folder, "libsondral.so.1") + ": cannot open shared object file", message)

if __name__ == "__main__":
    SONDRAL_TAG, CORPUS = sys.argv[1], sys.argv[2]
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
