#!/usr/bin/env bash
# Times `kestrin-cli --test` against `find` on the same tree
# (bench/make_escaped_tree.py: 100,000 files in 1,000 folders, one name in ten
# with a percent escape), warm cache, on the disk under build/ (not a tmpfs).
#
# Paired, interleaved runs: kestrin-cli, find, kestrin-cli, find, ... PAIRS
# times. Each side of a pair is INNER runs back to back under one
# `/usr/bin/time -f '%e %U %S %M'` (its CPU times come in hundredths of a
# second, too coarse for one run of find). Printed: the median, lowest and
# highest of the pairs' ratios of CPU time (user + sys) and of wall time, each
# side's median times, and each side's peak resident memory. The goal is a CPU
# time ratio of at most 1.5. The dry runs of detox and convmv, the peers that
# also repair escaped names, join each round where they are installed (one run
# each, unless PEERS=0).
# Options after the program go to kestrin-cli too:
#
#   bench/kestrin_cli_vs_find.sh [path/to/kestrin-cli [--utf8 ...]]
#
# Environment: PAIRS (default 7, or REPEATS), INNER (default 5), TREE_GROUPS of 100 folders of
# 100 files (default 10: 100,000 files; 100 gives 1,000,000), WORK (default
# build/bench-walk, removed at the end).
set -euo pipefail
cd "$(dirname "$0")/.."

cli=${1:-build/bench/bin/kestrin-cli}
shift || true
options=("$@")
if [ ! -x "$cli" ]; then
  cmake --preset bench >/dev/null
  cmake --build --preset bench --target kestrin-cli
fi
cli=$(realpath "$cli")
pairs=${PAIRS:-${REPEATS:-7}}
inner=${INNER:-5}
groups=${TREE_GROUPS:-10}
work=${WORK:-build/bench-walk}
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 1; }
[ ! -e "$work" ] || { echo "$work is in the way" >&2; exit 1; }
mkdir -p "$work"
work=$(realpath "$work")
trap 'rm -rf "$work"' EXIT

files=$((groups * 10000))
echo "building $files files in $work ..."
python3 bench/make_escaped_tree.py --groups "$groups" "$work/tree"

# side NAME: INNER runs of one side, timed as one; appends "wall cpu kib".
run_cli() { "$cli" --test "${options[@]}" --log-dir "$work/logs" "$work/tree"; }
run_find() { find "$work/tree"; }
run_detox() { detox -n -r -s uncgi "$work/tree"; }
run_convmv() { convmv --unescape -r "$work/tree"; }
peers=()
if [ "${PEERS:-1}" = 1 ]; then
  command -v detox >/dev/null && peers+=(detox)
  command -v convmv >/dev/null && peers+=(convmv)
fi
side() {
  local runs=$inner
  case $1 in cli | find) ;; *) runs=1 ;; esac
  /usr/bin/time -f '%e %U %S %M' -o "$work/time" bash -c "
    $(declare -f run_cli run_find run_detox run_convmv); cli='$cli'; work='$work'; options=(${options[*]@Q})
    for _ in \$(seq $runs); do run_$1 >/dev/null 2>&1; done"
  awk -v n="$runs" '{ printf "%.4f %.4f %s\n", $1 / n, ($2 + $3) / n, $4 }' "$work/time" >>"$work/$1.times"
  rm -rf "$work/logs"
}

# Warm the cache.
run_find >/dev/null
run_cli >/dev/null 2>&1 || true
rm -rf "$work/logs"
found=$(run_cli 2>/dev/null | tail -1)
rm -rf "$work/logs"

for _ in $(seq "$pairs"); do
  side cli
  side find
  for peer in "${peers[@]}"; do side "$peer"; done
done

# median, lowest and highest of a column of numbers
stats() { sort -g | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
  printf "%.3f (%.3f..%.3f)", m, v[1], v[NR] }'; }
column() { awk -v c="$2" '{ print $c }' "$work/$1.times"; }
ratios() { paste "$work/cli.times" "$work/find.times" | awk -v c="$1" '{ printf "%.4f\n", $c / $(c + 3) }'; }

printf 'tree: %s files in %s folders, 1 in 10 with escapes (%s)\n' "$files" "$((groups * 100))" "$found"
printf 'pairs: %s, each side %s runs back to back (times below are for one run)\n' "$pairs" "$inner"
per_run() { column "$1" "$2" | stats; }
median() { per_run "$1" 2 | cut -d' ' -f1; }
printf 'kestrin-cli:       %s s CPU, median; spread %s; wall %s s (--test%s)\n' \
  "$(median cli)" "$(per_run cli 2 | cut -d' ' -f2)" "$(per_run cli 1)" "${options[*]:+ ${options[*]}}"
printf 'find:              %s s CPU, median; spread %s; wall %s s\n' \
  "$(median find)" "$(per_run find 2 | cut -d' ' -f2)" "$(per_run find 1)"
for peer in "${peers[@]}"; do
  case $peer in detox) label='detox -n:' ;; convmv) label='convmv --unescape:' ;; esac
  printf '%-18s %s s CPU, median (dry run)\n' "$label" "$(median "$peer")"
done
printf 'ratio, CPU time:   %s x find, median (lowest..highest) of pairs (goal: at most 1.5)\n' "$(ratios 2 | stats)"
printf 'ratio, wall time:  %s x find\n' "$(ratios 1 | stats)"
# Peak memory of one run of each, timed alone (a shell around it would count).
peak() { /usr/bin/time -f '%M' -o "$work/time" "$@" >/dev/null 2>&1; cat "$work/time"; rm -rf "$work/logs"; }
printf 'peak memory:       kestrin-cli %s KiB, find %s KiB\n' \
  "$(peak "$cli" --test "${options[@]}" --log-dir "$work/logs" "$work/tree")" "$(peak find "$work/tree")"
