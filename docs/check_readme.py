#!/usr/bin/env python3
"""Runs the README's walk-through as a reader would, and checks its code.

  check_readme.py README SOURCE_DIR

- First it runs scripts/run.sh --build-only in SOURCE_DIR, as a reader
  starts, so the programs and libraries the README uses are the ones that
  script builds (build/products).
- Every ```console block is a terminal session: a line "$ command" is run
  with bash, and the lines up to the next "$ " are its expected output
  (standard output and error together); each must exit with 0. "..." in an expected line stands
  for any text (dates, sizes). The blocks run in order in one scratch
  folder that holds (as links) every entry of the clone, its build/ folder
  among them, so the commands stand as a reader types them in the clone
  and what they write stays out of it; paths in the output show that folder as /home/me/kestrin.
- A code block right after a line "<!-- file: PATH -->" must equal that
  file of the clone byte for byte, so the README shows the code the tests
  compile and run.
"""
import os
import re
import subprocess
import sys
import tempfile

SHOWN_ROOT = "/home/me/kestrin"


def blocks(text):
    """(kind, marker, lines) of each fenced block, in order."""
    out = []
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        m = re.match(r"^```(\w*)$", lines[i])
        if not m:
            i += 1
            continue
        kind = m.group(1)
        marker = None
        if i > 0:
            fm = re.match(r"^<!-- file: (\S+) -->$", lines[i - 1])
            marker = fm.group(1) if fm else None
        j = i + 1
        while j < len(lines) and lines[j] != "```":
            j += 1
        out.append((kind, marker, lines[i + 1:j]))
        i = j + 1
    return out


def line_matches(expected, actual):
    pattern = ".*".join(re.escape(part) for part in expected.split("..."))
    return re.fullmatch(pattern, actual) is not None


def run_session(block, work, env, failures):
    commands = []
    for line in block:
        if line.startswith("$ "):
            commands.append((line[2:], []))
        elif commands:
            commands[-1][1].append(line)
    for command, expected in commands:
        result = subprocess.run(["bash", "-c", command], cwd=work, env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        # A terminal hides the carriage returns of the log file's line ends.
        actual = result.stdout.decode("utf-8", "replace").replace(work, SHOWN_ROOT).replace("\r\n", "\n")
        actual_lines = actual.split("\n")
        if actual_lines and actual_lines[-1] == "":
            actual_lines.pop()
        ok = result.returncode == 0 and len(actual_lines) == len(expected) and all(
            line_matches(e, a) for e, a in zip(expected, actual_lines))
        if not ok:
            failures.append("$ %s\n--- README shows:\n%s\n--- it printed (exit %d):\n%s" % (
                command, "\n".join(expected), result.returncode, "\n".join(actual_lines)))


def main():
    readme, source = sys.argv[1:3]
    text = open(readme, encoding="utf-8").read()
    built = subprocess.run([os.path.join(source, "scripts", "run.sh"), "--build-only"], cwd=source,
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if built.returncode != 0:
        print(built.stdout.decode("utf-8", "replace"))
        print("scripts/run.sh --build-only failed (exit %d)" % built.returncode)
        return 1
    failures = []
    sessions = 0
    with tempfile.TemporaryDirectory() as scratch:
        work = os.path.realpath(scratch)
        for name in os.listdir(source):
            if name != ".git":
                os.symlink(os.path.join(source, name), os.path.join(work, name))
        env = dict(os.environ, LC_ALL="C.UTF-8", HOME=work)
        for kind, marker, block in blocks(text):
            if marker:
                with open(os.path.join(source, marker), encoding="utf-8") as f:
                    if f.read() != "\n".join(block) + "\n":
                        failures.append("the block shown for %s differs from the file" % marker)
            if kind == "console":
                sessions += 1
                run_session(block, work, env, failures)
    if sessions == 0:
        failures.append("no console block found")
    for f in failures:
        print(f, end="\n\n")
    print("%d console blocks, %d failures" % (sessions, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
