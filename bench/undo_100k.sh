#!/usr/bin/env bash
# What `kestrin-cli --undo` costs against the run it undoes: a run renaming
# 100,000 files (bench/make_escaped_tree.py --all-escaped), then --undo of
# its run log, each timed (wall clock) and measured (peak resident set) with
# /usr/bin/time. With two programs, both are measured in the same sitting,
# each on a fresh copy of the tree, and the ratios are printed:
#   undo / run   for each program (the goal: at most 1.5 for both measures);
#   after / before for the run and for the undo.
# The work folder should be on a real disk, not tmpfs.
#
#   bench/undo_100k.sh [BEFORE_CLI] [AFTER_CLI [WORK_FOLDER]]
set -euo pipefail
cd "$(dirname "$0")/.."

before=${1:-}
after=${2:-build/default/bin/kestrin-cli}
parent=${3:-$PWD/build}
runs=${RUNS:-3}
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 1; }
[ -x "$after" ] || cmake --build --preset default --target kestrin-cli >/dev/null
work=$(mktemp -d "$parent/undo-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
python3 bench/make_escaped_tree.py --all-escaped "$work/template"

# measure CLI: prints "run_seconds run_kib undo_seconds undo_kib", the best
# time and the largest peak of the runs.
measure() {
  local cli=$1 best_run="" best_undo="" kib_run=0 kib_undo=0
  for _ in $(seq "$runs"); do
    rm -rf "$work/tree" "$work/logs" "$work/undo-logs"
    cp -al "$work/template" "$work/tree"
    sync
    read -r t m < <(/usr/bin/time -f '%e %M' "$cli" --log-dir "$work/logs" "$work/tree" 2>&1 >/dev/null | tail -1)
    best_run=$(awk -v a="$t" -v b="$best_run" 'BEGIN { print (b == "" || a < b) ? a : b }')
    kib_run=$(( m > kib_run ? m : kib_run ))
    sync
    read -r t m < <(/usr/bin/time -f '%e %M' "$cli" --undo --log-dir "$work/undo-logs" "$work"/logs/*.log 2>&1 >/dev/null | tail -1)
    best_undo=$(awk -v a="$t" -v b="$best_undo" 'BEGIN { print (b == "" || a < b) ? a : b }')
    kib_undo=$(( m > kib_undo ? m : kib_undo ))
    [ -z "$(find "$work/tree" -name '* *' -print -quit)" ] || { echo "$cli: the undo left renamed files" >&2; exit 1; }
  done
  echo "$best_run $kib_run $best_undo $kib_undo"
}

report() {  # NAME run_s run_kib undo_s undo_kib
  awk -v n="$1" -v rs="$2" -v rk="$3" -v us="$4" -v uk="$5" 'BEGIN {
    printf "%-7s run %7.2f s %8d KiB   undo %7.2f s %8d KiB   undo/run: time %.2f, memory %.2f\n",
      n, rs, rk, us, uk, us / rs, uk / rk }'
}

echo "100,000 renames, then --undo of them (best of $runs, peak memory):"
if [ -n "$before" ]; then
  read -r brs brk bus buk < <(measure "$before")
  report before "$brs" "$brk" "$bus" "$buk"
fi
read -r ars ark aus auk < <(measure "$after")
report after "$ars" "$ark" "$aus" "$auk"
if [ -n "$before" ]; then
  awk -v brs="$brs" -v brk="$brk" -v bus="$bus" -v buk="$buk" -v ars="$ars" -v ark="$ark" -v aus="$aus" -v auk="$auk" 'BEGIN {
    printf "after/before: run time %.2f, run memory %.2f, undo time %.2f, undo memory %.2f\n",
      ars / brs, ark / brk, aus / bus, auk / buk }'
fi
