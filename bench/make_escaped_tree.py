"""The benchmarks' tree: 100,000 empty files in 1,000 folders (10 groups of
100), one name in ten with a percent escape ("track%20N.mp3"), or with
--all-escaped every one of them, so that a run makes 100,000 renames.
--groups N makes N groups of 100 folders instead of 10 (100 gives the
1,000,000-file tree).

    python3 bench/make_escaped_tree.py [--all-escaped] [--groups N] FOLDER
"""
import os
import sys

args = sys.argv[1:]
every = "--all-escaped" in args
args = [a for a in args if a != "--all-escaped"]
groups = 10
if "--groups" in args:
    at = args.index("--groups")
    groups = int(args[at + 1])
    del args[at:at + 2]
root, n = args[0], 0
for g in range(groups):
    for f in range(100):
        d = os.path.join(root, "group%02d" % g, "folder%03d" % f)
        os.makedirs(d)
        for i in range(100):
            name = ("track%%20%d.mp3" if every or n % 10 == 0 else "track_%d.mp3") % n
            open(os.path.join(d, name), "w").close()
            n += 1
