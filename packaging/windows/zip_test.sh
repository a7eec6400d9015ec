#!/bin/sh
# The Windows zip's kestrin folder of this build, as `cmake --install`
# (scripts/package.sh) lays it out: the programs and no "installed" marker.
# Its kestrin-cli.exe runs from there under Wine and keeps its run log in
# Logs\ beside itself: portable.
# Arguments: the build folder, wine-run.sh, a work folder, the folder name in
# the zip (x64), then the names of the files it must hold.
set -u
build=$1 wine_run=$2 work=$3 folder=$4
shift 4
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
rm -rf "$work/zip" "$work/tree" && mkdir -p "$work/tree/zip-test"
cmake --install "$build" --prefix "$work/zip" --component kestrin --strip >/dev/null || { echo "FAIL: cmake --install"; exit 1; }
[ "$(cd "$work/zip/$folder" && ls -A | sort | tr '\n' ' ')" = "$(printf '%s\n' "$@" | sort | tr '\n' ' ')" ] \
  || fail "$folder holds $(ls -A "$work/zip/$folder" | tr '\n' ' '), expected $*"
[ -f "$work/zip/LICENSE" ] || fail "no LICENSE in the zip"
grep -q "^Kestrin .* for Windows" "$work/zip/README.txt" || fail "no Kestrin README.txt in the zip"
[ -z "$(find "$work/zip" -iname 'sondral*')" ] || fail "Sondral's files in Kestrin's zip"

: >"$work/tree/zip-test/a%20b.txt"
"$wine_run" "$work/zip/$folder/kestrin-cli.exe" "$(printf 'Z:%s' "$work/tree/zip-test" | tr / '\\')" </dev/null \
  >"$work/cli.out" 2>&1 || fail "kestrin-cli.exe exited with $?: $(cat "$work/cli.out")"
[ -f "$work/tree/zip-test/a b.txt" ] || fail "kestrin-cli.exe did not rename"
ls "$work/zip/$folder/Logs/"*.log >/dev/null 2>&1 || fail "no run log in Logs beside the program"
[ "$failures" -eq 0 ] || exit 1
echo "zip folder $folder: programs in place, portable run passed"
