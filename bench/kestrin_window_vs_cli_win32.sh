#!/usr/bin/env bash
# The Win32 window's run against `kestrin-cli.exe --test` on the same tree,
# both under wine64 on a virtual screen: 100,000 files in 1,000 folders, one
# name in ten with percent escapes, warm cache. The two run in pairs,
# interleaved (window, CLI; then CLI, window; ...), so that a machine busy
# with other work slows both sides of a pair alike. Each pair gives the
# ratio of the window's run (Start to the final status, as the window
# measures it) to the whole kestrin-cli.exe; the median of the ratios and
# their spread are printed, against the goal of at most 1.5.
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
  # Its lines go to a file: Wine hands /dev/null to the program as a
  # character device, which the C runtime writes unbuffered, a line at a time.
  cli() {
    local s e
    s=$EPOCHREALTIME
    $wine build/mingw64/bin/kestrin-cli.exe --test --log-dir "Z:$work/logs" "$tree" >"$work/cli.out" 2>&1
    e=$EPOCHREALTIME
    awk -v a="$s" -v b="$e" "BEGIN { printf \"%d\", (b - a) * 1000 }"
  }
  window() {
    $wine build/mingw64/bin/kestrin_window_run_win32.exe --test "$tree" 2>&1 | sed -nE "s/.*\(run ([0-9]+) ms.*/\1/p"
  }
  cli >/dev/null; window >/dev/null  # warm up
  ratios=()
  for i in $(seq "$pairs"); do
    if [ $((i % 2)) -eq 1 ]; then w=$(window); c=$(cli); else c=$(cli); w=$(window); fi
    r=$(awk -v w="$w" -v c="$c" "BEGIN { printf \"%.2f\", w / c }")
    echo "pair $i: window run $w ms, kestrin-cli.exe $c ms, ratio $r"
    ratios+=("$r")
  done
  printf "%s\n" "${ratios[@]}" | sort -g | awk "{ v[NR] = \$1 } END {
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf \"ratio window run / kestrin-cli.exe: median %.2f (spread %.2f-%.2f over %d pairs; goal: at most 1.5)\\n\", m, v[1], v[NR], NR }"
  wineserver -k
' bash "$tree" "$pairs" "$work"
