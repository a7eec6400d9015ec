#!/bin/sh
# kestrin --help and --version answer in a terminal without any display:
# nothing of the window system may be touched before they are handled.
# $1: the kestrin program.
set -u
program=$1
failed=0

check() {  # check NAME STATUS OUTPUT EXPECTED-TEXT
  if [ "$2" -ne 0 ]; then
    echo "FAIL: $1 exited with $2"; failed=1
  elif ! printf '%s\n' "$3" | grep -q -- "$4"; then
    echo "FAIL: $1 printed no \"$4\":"; printf '%s\n' "$3"; failed=1
  else
    echo "ok: $1"
  fi
}

unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME
for option in --help -h --help-all; do
  out=$("$program" "$option" 2>&1); status=$?
  check "kestrin $option" $status "$out" "^Usage: .*kestrin \[options\]"
  check "kestrin $option lists --settings" $status "$out" "--settings <file>"
done
out=$("$program" --version 2>&1); status=$?
check "kestrin --version" $status "$out" "^Kestrin [0-9]"
exit $failed
