#!/bin/sh
# Builds the setup program of Kestrin and installs, runs and uninstalls it
# silently under Wine in the build's Wine prefix: the 64-bit one (x64) under
# wine64, the 32-bit one (x86) where 32-bit Wine starts.
# Arguments: makensis, the .nsi script, the version, x64 or x86, the licence,
# wine-run.sh, a work folder, then the program files to ship
# (kestrin-cli.exe, Vantrel.dll, and kestrin.exe where it is built).
set -u
makensis=$1 script=$2 version=$3 arch=$4 licence=$5 wine_run=$6 work=$7
shift 7
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
[ -n "$makensis" ] && [ -x "$makensis" ] || { echo "FAIL: makensis is missing (Debian package nsis)"; exit 1; }

# The Windows path of a Linux path, as Wine's drive Z: shows it.
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }

WINEPREFIX=$(sed -n 's/^WINE_PREFIX:[A-Z]*=//p' "$(cd "$work" && while [ ! -f CMakeCache.txt ] && [ "$PWD" != / ]; do cd ..; done; pwd)/CMakeCache.txt")
export WINEPREFIX
drive_c=$WINEPREFIX/drive_c
# 32-bit programs may run under CPU emulation: they get longer to finish.
if [ "$arch" = x64 ]; then
  install_dir="$drive_c/Program Files/Kestrin" machine=8664 view=/reg:64 steps=120
else
  install_dir="$drive_c/Program Files (x86)/Kestrin" machine=014c view=/reg:32 steps=1200
fi
start_entry="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Kestrin.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kestrin'

# 1. The setup program, from the files as built.
rm -rf "$work/files" "$work/tree" && mkdir -p "$work/files" "$work/tree"
for file in "$@"; do cp "$file" "$work/files/"; done
setup=$work/kestrin-$version-$arch-setup.exe
"$makensis" -V2 -DVERSION="$version" -DARCH="$arch" -DFILES="$work/files" -DLICENSE_FILE="$licence" \
  -DOUTFILE="$setup" "$script" || { echo "FAIL: makensis"; exit 1; }
od -An -t x2 -j "$(($(od -An -t u4 -j 60 -N 4 "$setup" | tr -d ' ') + 4))" -N 2 "$setup" | grep -q "$machine" \
  || fail "the setup program is not an $arch program"

# A previous run that stopped half-way may have left an install behind.
rm -rf "$install_dir" "$start_entry"
"$wine_run" reg delete "$key" /f $view >/dev/null 2>&1

# 2. Silent install into Program Files.
"$wine_run" "$setup" /S </dev/null || fail "the setup program exited with $?"
expected="kestrin-cli.exe LICENSE.txt Vantrel.dll installed uninstall.exe"
[ -f "$work/files/kestrin.exe" ] && expected="$expected kestrin.exe"
for name in $expected; do
  [ -f "$install_dir/$name" ] || fail "not installed: $name"
done
for name in kestrin-cli.exe Vantrel.dll kestrin.exe; do
  [ -f "$work/files/$name" ] || continue
  cmp -s "$work/files/$name" "$install_dir/$name" || fail "$name differs from the built one"
done
extra=$(cd "$install_dir" 2>/dev/null && ls -A | tr '\n' ' ')
[ "$(echo $extra | tr ' ' '\n' | sort | tr '\n' ' ')" = "$(echo $expected | tr ' ' '\n' | sort | tr '\n' ' ')" ] \
  || fail "the install folder holds: $extra (expected: $expected)"
[ -f "$start_entry" ] || fail "no Start-menu entry"
"$wine_run" reg query "$key" /v DisplayVersion $view 2>/dev/null | grep -q "$version" \
  || fail "no uninstall entry with the version in the registry"

# 3. The installed kestrin-cli.exe keeps its run log in the user's
#    %LOCALAPPDATA%\Kestrin\Logs\, not beside itself.
marker=setup-test-$$
mkdir -p "$work/tree/$marker"
: >"$work/tree/$marker/a%20b.txt"
"$wine_run" "$install_dir/kestrin-cli.exe" "$(winpath "$work/tree/$marker")" </dev/null >"$work/cli.out" 2>&1 \
  || fail "the installed kestrin-cli.exe exited with $?: $(cat "$work/cli.out")"
[ -f "$work/tree/$marker/a b.txt" ] || fail "the installed kestrin-cli.exe did not rename"
[ ! -e "$install_dir/Logs" ] || fail "the installed program wrote Logs beside itself"
log=$(grep -l "$marker" "$drive_c"/users/*/AppData/Local/Kestrin/Logs/*.log 2>/dev/null | head -1)
[ -n "$log" ] || fail "no run log in %LOCALAPPDATA%\\Kestrin\\Logs"
[ -n "$log" ] && rm -f "$log"

# 4. Silent uninstall. The uninstaller runs from a copy of itself in the
#    temporary folder and returns at once, so the test waits for its work.
"$wine_run" "$install_dir/uninstall.exe" /S </dev/null || fail "the uninstaller exited with $?"
for _ in $(seq 1 "$steps"); do
  [ -e "$install_dir" ] || break
  sleep 0.5
done
[ ! -e "$install_dir" ] || fail "left behind in Program Files\\Kestrin: $(ls -A "$install_dir" | tr '\n' ' ')"
[ ! -e "$start_entry" ] || fail "the Start-menu entry is left"
for _ in $(seq 1 "$steps"); do
  "$wine_run" reg query "$key" $view >/dev/null 2>&1 || break
  sleep 0.5
done
"$wine_run" reg query "$key" $view >/dev/null 2>&1 && fail "the uninstall entry is left in the registry"

[ "$failures" -eq 0 ] || exit 1
echo "$arch setup program: silent install, installed run and silent uninstall passed"
