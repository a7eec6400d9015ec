#!/usr/bin/env bash
# The Win32 window's run against `kestrin-cli.exe --test` on the same tree,
# both under wine64 on a virtual screen: 100,000 files in 1,000 folders, one
# name in ten with percent escapes, warm cache. Prints the best of several
# runs of each and the ratio of the window's run (Start to the final status,
# as the window measures it) to the whole kestrin-cli.exe.
#
#   bench/kestrin_window_vs_cli_win32.sh
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset mingw64 >/dev/null
cmake --build --preset mingw64 --target kestrin-cli kestrin_window_run_win32 >/dev/null
repeats=${REPEATS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "building the tree in $work ..."
python3 bench/make_escaped_tree.py "$work/tree"
tree="Z:$(echo "$work/tree" | tr / '\\')"
export WINEPREFIX=$PWD/build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  tree=$1 repeats=$2 wine=/usr/lib/wine/wine64
  wineserver -k 2>/dev/null; sleep 1
  # Its lines go to a file: Wine hands /dev/null to the program as a
  # character device, which the C runtime writes unbuffered, a line at a time.
  out="'"$work"'/cli.out"
  $wine build/mingw64/bin/kestrin-cli.exe --test --log-dir "Z:'"$work"'/logs" "$tree" >"$out" 2>&1  # warm up
  best_cli=""; best_run=""
  for _ in $(seq "$repeats"); do
    s=$EPOCHREALTIME
    $wine build/mingw64/bin/kestrin-cli.exe --test --log-dir "Z:'"$work"'/logs" "$tree" >"$out" 2>&1
    e=$EPOCHREALTIME
    t=$(awk -v a="$s" -v b="$e" "BEGIN { printf \"%d\", (b - a) * 1000 }")
    [ -z "$best_cli" ] || [ "$t" -lt "$best_cli" ] && best_cli=$t
    ms=$($wine build/mingw64/bin/kestrin_window_run_win32.exe --test "$tree" 2>&1 | tee /dev/stderr | sed -nE "s/.*\(run ([0-9]+) ms.*/\1/p")
    [ -z "$best_run" ] || [ "$ms" -lt "$best_run" ] && best_run=$ms
  done
  echo "kestrin-cli.exe --test (whole program)  $best_cli ms"
  echo "run in kestrin.exe'"'"'s window         $best_run ms"
  awk -v r="$best_run" -v c="$best_cli" "BEGIN { printf \"ratio run/cli %.2f (goal: at most 1.5)\\n\", r / c }"
  wineserver -k
' bash "$tree" "$repeats"
