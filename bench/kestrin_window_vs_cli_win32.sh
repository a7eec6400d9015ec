#!/usr/bin/env bash
# The Win32 window's run against `kestrin-cli.exe --test` on the same tree,
# both under wine64 on a virtual screen: 100,000 files in 1,000 folders, one
# name in ten with percent escapes, warm cache. The two run in pairs,
# interleaved (window, CLI; then CLI, window; ...), so that a machine busy
# with other work slows both sides of a pair alike. Each pair gives the
# ratio of the window's run (Start to the final status, as the window
# measures it) to the whole kestrin-cli.exe, and to kestrin-cli.exe less its
# start (a `--version` run in the same pair: starting a program under Wine
# costs about a second, which the window's own measure leaves out). The
# median of each ratio and its spread are printed, against the goal of at
# most 1.5.
#
#   bench/kestrin_window_vs_cli_win32.sh        (PAIRS=5 unless set)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset mingw64 >/dev/null
cmake --build --preset mingw64 --target kestrin-cli kestrin_window_run_win32 >/dev/null
pairs=${PAIRS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "building the tree in $work ..."
python3 bench/make_escaped_tree.py "$work/tree"
tree="Z:$(echo "$work/tree" | tr / '\\')"
export WINEPREFIX=$PWD/build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  tree=$1 pairs=$2 work=$3 wine=/usr/lib/wine/wine64
  wineserver -k 2>/dev/null; sleep 1
  # One Wine server for the whole bench, so that every start costs the same.
  wineserver -p
  # Its lines go to a file: Wine hands /dev/null to the program as a
  # character device, which the C runtime writes unbuffered, a line at a time.
  cli() {
    local s e
    s=$EPOCHREALTIME
    $wine build/mingw64/bin/kestrin-cli.exe "$@" >"$work/cli.out" 2>&1
    e=$EPOCHREALTIME
    awk -v a="$s" -v b="$e" "BEGIN { printf \"%d\", (b - a) * 1000 }"
  }
  cli_run() { cli --test --log-dir "Z:$work/logs" "$tree"; }
  window() {
    $wine build/mingw64/bin/kestrin_window_run_win32.exe --test "$tree" 2>&1 | sed -nE "s/.*\(run ([0-9]+) ms.*/\1/p"
  }
  cli_run >/dev/null; window >/dev/null  # warm up
  ratios=(); net_ratios=()
  for i in $(seq "$pairs"); do
    if [ $((i % 2)) -eq 1 ]; then w=$(window); c=$(cli_run); else c=$(cli_run); w=$(window); fi
    v=$(cli --version)
    r=$(awk -v w="$w" -v c="$c" "BEGIN { printf \"%.2f\", w / c }")
    n=$(awk -v w="$w" -v c="$c" -v v="$v" "BEGIN { printf \"%.2f\", w / (c - v) }")
    echo "pair $i: window run $w ms, kestrin-cli.exe $c ms (its start: $v ms), ratio $r, to the CLI less its start $n"
    ratios+=("$r"); net_ratios+=("$n")
  done
  summary() {
    sort -g | awk -v what="$1" "{ v[NR] = \$1 } END {
      m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf \"ratio window run / %s: median %.2f (spread %.2f-%.2f over %d pairs; goal: at most 1.5)\\n\", what, m, v[1], v[NR], NR }"
  }
  printf "%s\n" "${ratios[@]}" | summary "kestrin-cli.exe"
  printf "%s\n" "${net_ratios[@]}" | summary "kestrin-cli.exe less its start"
  wineserver -k
' bash "$tree" "$pairs" "$work"
