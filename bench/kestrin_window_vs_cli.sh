#!/usr/bin/env bash
# Times a run of Kestrin's window (offscreen, test mode) against
# `kestrin-cli --test` on the same tree: 100,000 files in 1,000 folders, one
# name in ten with percent escapes, warm cache. Prints the best of several
# runs of each and two ratios: the window's run itself (Start to the final
# status, as the window measures it) against the whole kestrin-cli, and the
# whole window program (Qt's start-up included) against it.
#
#   bench/kestrin_window_vs_cli.sh
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset bench >/dev/null
cmake --build --preset bench --target kestrin-cli kestrin_window_run
cli=build/bench/bin/kestrin-cli
window=build/bench/bin/kestrin_window_run
repeats=${REPEATS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "building the tree in $work ..."
python3 bench/make_escaped_tree.py "$work/tree"

best_of() {  # best wall time in seconds of "$@", output discarded
  local best=""
  for _ in $(seq "$repeats"); do
    local start end t
    start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1
    end=$EPOCHREALTIME
    t=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')
    if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
  done
  echo "$best"
}

run_cli() { "$cli" --test --log-dir "$work/logs" "$work/tree"; }
run_window() { QT_QPA_PLATFORM=offscreen "$window" --test "$work/tree"; }
run_cli >/dev/null 2>&1; run_window >/dev/null 2>&1   # warm the cache
echo "window: $(run_window 2>&1 >/dev/null | tail -1)"

best_run() {  # best time of the window's run itself, in seconds
  local best=""
  for _ in $(seq "$repeats"); do
    local ms
    ms=$(run_window 2>&1 >/dev/null | sed -nE 's/.*\(run ([0-9]+) ms.*/\1/p')
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  awk -v ms="$best" 'BEGIN { printf "%.6f", ms / 1000 }'
}

t_cli=$(best_of run_cli)
t_run=$(best_run)
t_window=$(best_of run_window)
awk -v c="$t_cli" -v r="$t_run" -v w="$t_window" 'BEGIN {
  printf "kestrin-cli --test            %.3f s\n", c
  printf "run in the window (offscreen) %.3f s\n", r
  printf "window program (offscreen)    %.3f s\n", w
  printf "ratio run/cli                 %.2f (goal: at most 1.5)\n", r / c
  printf "ratio program/cli             %.2f\n", w / c
}'
