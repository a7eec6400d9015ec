#!/usr/bin/env bash
# What writing the run log as the run goes costs: kestrin-cli renaming a tree
# of 100,000 files in 1,000 folders, one name in ten with percent escapes,
# with two builds side by side in one hyperfine run:
#   before  a kestrin-cli that writes its run log once, at the end of the run;
#   after   this one, which writes every line as it is added and pushes the
#           file to the disk at least once a second and at the end.
# Each timed run starts from a fresh copy of the tree (hard links, made
# outside the timing) and an empty log folder. The work folder should be on a
# real disk, not tmpfs, where syncing costs nothing.
#
#   bench/run_log_durability.sh BEFORE_CLI [AFTER_CLI [WORK_FOLDER]]
#
# BEFORE_CLI can be built from main in a separate build folder, for example
#   git archive main | tar -x -C build/before-src
#   cmake -S build/before-src -B build/before -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
#   cmake --build build/before --target kestrin-cli
set -euo pipefail
cd "$(dirname "$0")/.."

before=${1:?usage: bench/run_log_durability.sh BEFORE_CLI [AFTER_CLI [WORK_FOLDER]]}
after=${2:-build/default/bin/kestrin-cli}
parent=${3:-$PWD/build}
runs=${RUNS:-5}
command -v hyperfine >/dev/null || { echo "needs hyperfine (Debian package hyperfine)" >&2; exit 1; }
[ -x "$after" ] || cmake --build --preset default --target kestrin-cli >/dev/null
work=$(mktemp -d "$parent/run-log-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

python3 bench/make_escaped_tree.py "$work/template"

fresh="rm -rf $work/tree $work/logs && cp -al $work/template $work/tree"
for mode in "" "--test"; do
  echo "kestrin-cli ${mode:-(renaming)} on 100,000 files, 10,000 escaped:"
  hyperfine --runs "$runs" --warmup 1 --prepare "$fresh" --style basic \
    -n before "$before $mode --log-dir $work/logs $work/tree" \
    -n after "$after $mode --log-dir $work/logs $work/tree"
done
