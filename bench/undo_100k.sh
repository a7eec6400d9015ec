#!/usr/bin/env bash
# What `kestrin-cli --undo` costs against the run it undoes: a run renaming
# 100,000 files (bench/make_escaped_tree.py --all-escaped), then --undo of
# its run log, each timed (wall clock) and measured (peak resident set) with
# /usr/bin/time, medians of RUNS runs (3 unless set). With two programs,
# both are measured in the same sitting, each on a fresh copy of the tree,
# and the ratios are printed:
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

# median of the numbers given
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# measure CLI: prints "run_seconds run_kib undo_seconds undo_kib", each the
# median of the runs.
measure() {
  local cli=$1 t m
  local -a run_s=() run_k=() undo_s=() undo_k=()
  for _ in $(seq "$runs"); do
    rm -rf "$work/tree" "$work/logs" "$work/undo-logs"
    cp -al "$work/template" "$work/tree"
    sync
    read -r t m < <(/usr/bin/time -f '%e %M' "$cli" --log-dir "$work/logs" "$work/tree" 2>&1 >/dev/null | tail -1)
    run_s+=("$t") run_k+=("$m")
    sync
    read -r t m < <(/usr/bin/time -f '%e %M' "$cli" --undo --log-dir "$work/undo-logs" "$work"/logs/*.log 2>&1 >/dev/null | tail -1)
    undo_s+=("$t") undo_k+=("$m")
    [ -z "$(find "$work/tree" -name '* *' -print -quit)" ] || { echo "$cli: the undo left renamed files" >&2; exit 1; }
  done
  echo "$(median "${run_s[@]}") $(median "${run_k[@]}") $(median "${undo_s[@]}") $(median "${undo_k[@]}")"
}

report() {  # NAME run_s run_kib undo_s undo_kib
  awk -v n="$1" -v rs="$2" -v rk="$3" -v us="$4" -v uk="$5" 'BEGIN {
    printf "%-7s run %7.2f s %8d KiB   undo %7.2f s %8d KiB   undo/run: time %.2f, memory %.2f\n",
      n, rs, rk, us, uk, us / rs, uk / rk }'
}

echo "100,000 renames, then --undo of them (medians of $runs runs: time, peak memory):"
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
