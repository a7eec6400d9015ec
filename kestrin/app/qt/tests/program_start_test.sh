#!/bin/sh
# kestrin --help, --version and usage errors answer in a terminal without any
# display: nothing of the window system may be touched before they are handled.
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
  check "kestrin $option lists the window's keys" $status "$out" "^  F5  .*start"
  check "kestrin $option lists the access keys" $status "$out" "Alt+S Start, Alt+T Stop, Alt+X Exit"
done
out=$("$program" --version 2>&1); status=$?
check "kestrin --version" $status "$out" "^Kestrin [0-9]"

# Usage errors: status 2 and a message naming the fault, as kestrin-cli gives.
for args in "--bogus" "--settings" "-x" "--log-dir" "/nonexistent-folder"; do
  # shellcheck disable=SC2086
  out=$("$program" $args 2>&1 >/dev/null); status=$?
  if [ "$status" -ne 2 ]; then
    echo "FAIL: kestrin $args exited with $status, expected 2:"; printf '%s\n' "$out"; failed=1
  elif ! printf '%s\n' "$out" | grep -q "^kestrin: .*$(printf '%s' "${args#-}" | sed 's/^-//')"; then
    echo "FAIL: kestrin $args printed no message naming it:"; printf '%s\n' "$out"; failed=1
  elif ! printf '%s\n' "$out" | grep -q "^Try 'kestrin --help'"; then
    echo "FAIL: kestrin $args does not point to --help:"; printf '%s\n' "$out"; failed=1
  else
    echo "ok: kestrin $args is a usage error"
  fi
done
exit $failed
