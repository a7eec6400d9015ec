#!/bin/sh
# Installs Kestrin's Windows Installer package silently under wine64, checks
# what it installed, and uninstalls it silently: the x64 package into
# "Program Files", the x86 one into "Program Files (x86)" (a 64-bit prefix
# installs it without running 32-bit code).
#   msi_test.sh <wine-run.sh> <x86|x64> <package.msi> <version> [<older.msi> <older version>]
# With an older package of the same architecture, that one is installed
# first, and the package must replace it (its major upgrade): one uninstall
# entry, the newer version. For x64 the installed kestrin-cli.exe runs once
# and must keep its run log in %LOCALAPPDATA%\Kestrin\Logs\ (the marker
# "installed"). Run in a folder at or below the build folder whose Wine
# prefix is meant (wine-run.sh finds it from there).
set -u
wine_run=$1 arch=$2 msi=$3 version=$4 older=${5:-} older_version=${6:-}
failures=0
fail() { echo "FAIL ($arch): $*"; failures=$((failures + 1)); }
winpath() { printf 'Z:%s' "$(realpath "$1")" | tr / '\\'; }

dir=$(pwd)
while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
WINEPREFIX=$(sed -n 's/^WINE_PREFIX:[A-Z]*=//p' "$dir/CMakeCache.txt" 2>/dev/null)
[ -n "$WINEPREFIX" ] || WINEPREFIX=$dir/wineprefix
export WINEPREFIX
drive_c=$WINEPREFIX/drive_c
if [ "$arch" = x64 ]; then
  install_dir="$drive_c/Program Files/Kestrin" view=/reg:64
else
  install_dir="$drive_c/Program Files (x86)/Kestrin" view=/reg:32
fi
# The Start-menu entry: Windows puts a per-machine install's into the common
# Start menu, Wine into the installing user's.
start_entries="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Kestrin.lnk
$(printf '%s\n' "$drive_c"/users/*/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs | sed 's|$|/Kestrin.lnk|')"
start_entry() { printf '%s\n' "$start_entries" | while IFS= read -r entry; do [ -f "$entry" ] && echo "$entry"; done; }
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'

msiexec() { "$wine_run" msiexec "$@" </dev/null >/dev/null 2>&1; }
# The uninstall entries named Kestrin, one line each: "<key> <DisplayVersion>
# <EstimatedSize> <Size>" ("-" for what is missing).
entries() {
  "$wine_run" reg query "$uninstall" /s $view 2>/dev/null | tr -d '\r' | awk '
    function flush() { if (name == "Kestrin") print key, ver, estimated, size }
    /^HKEY_/ { flush(); key = $0; name = ""; ver = estimated = size = "-"; next }
    $1 == "DisplayName" { sub(/^[ \t]*DisplayName[ \t]+REG_SZ[ \t]+/, ""); name = $0 }
    $1 == "DisplayVersion" && NF >= 3 { ver = $3 }
    $1 == "EstimatedSize" && NF >= 3 { estimated = $3 }
    $1 == "Size" && NF >= 3 { size = $3 }
    END { flush() }'
}
# The icon Windows Installer keeps for the product named Kestrin, which
# "Installed apps" shows: its path, if the file is there.
product_icon() {
  "$wine_run" reg query 'HKLM\Software\Classes\Installer\Products' /s 2>/dev/null | tr -d '\r' | awk '
    /^HKEY_/ { if (name == "Kestrin" && icon != "") print icon; name = icon = ""; next }
    $1 == "ProductName" { sub(/^[ \t]*ProductName[ \t]+REG_SZ[ \t]+/, ""); name = $0 }
    $1 == "ProductIcon" { sub(/^[ \t]*ProductIcon[ \t]+REG_SZ[ \t]+/, ""); icon = $0 }
    END { if (name == "Kestrin" && icon != "") print icon }' | while read -r icon; do
    unix=$("$wine_run" winepath -u "$icon" 2>/dev/null | tr -d '\r')
    [ -f "$unix" ] && echo "$unix"
  done
}

# A run that stopped half-way may have left an install behind.
msiexec /x "$(winpath "$msi")" /qn
[ -n "$older" ] && msiexec /x "$(winpath "$older")" /qn
rm -rf "$install_dir"
start_entry | while IFS= read -r entry; do rm -f "$entry"; done

if [ -n "$older" ]; then
  msiexec /i "$(winpath "$older")" /qn || fail "the older package did not install (exit $?)"
  entries | grep -q " $older_version " || fail "no uninstall entry for the older version $older_version"
fi

# Silent install.
msiexec /i "$(winpath "$msi")" /qn || fail "msiexec /i exited with $?"
expected="LICENSE.txt Vantrel.dll installed kestrin-cli.exe kestrin.exe"
found=$(cd "$install_dir" 2>/dev/null && ls -A | sort | tr '\n' ' ')
[ "$found" = "$expected " ] || fail "the install folder holds: $found (expected: $expected)"
[ "$(start_entry | wc -l)" -eq 1 ] || fail "not one Start-menu entry: $(start_entry)"
list=$(entries)
[ "$(printf '%s\n' "$list" | grep -c .)" -eq 1 ] || fail "not one uninstall entry named Kestrin: $list"
set -- $list
[ "${2:-}" = "$version" ] || fail "the uninstall entry gives version ${2:-none}, not $version"
# The size in KiB: Windows Installer reckons EstimatedSize itself; Wine
# leaves it 0 and gives the package's own figure (ARPSIZE) as Size.
size=0
[ "${3:--}" != - ] && size=$((${3}))
[ "$size" -eq 0 ] && [ "${4:--}" != - ] && size=${4}
case $size in ''|0|*[!0-9]*) fail "the uninstall entry gives no size: ${3:-} ${4:-}" ;; esac
[ -n "$(product_icon)" ] || fail "the uninstall entry has no icon"

# The installed kestrin-cli.exe keeps its run log in the user's folder.
if [ "$arch" = x64 ]; then
  work=$(mktemp -d)
  marker=msi-test-$$
  mkdir "$work/$marker" && : >"$work/$marker/a%20b.txt"
  "$wine_run" "$install_dir/kestrin-cli.exe" "$(winpath "$work/$marker")" </dev/null >"$work/cli.out" 2>&1 \
    || fail "the installed kestrin-cli.exe exited with $?: $(cat "$work/cli.out")"
  [ -f "$work/$marker/a b.txt" ] || fail "the installed kestrin-cli.exe did not rename"
  [ ! -e "$install_dir/Logs" ] || fail "the installed program wrote Logs beside itself"
  log=$(grep -l "$marker" "$drive_c"/users/*/AppData/Local/Kestrin/Logs/*.log 2>/dev/null | head -1)
  [ -n "$log" ] || fail "no run log in %LOCALAPPDATA%\\Kestrin\\Logs"
  [ -n "$log" ] && rm -f "$log"
  rm -rf "$work"
fi

# Silent uninstall: nothing of the install is left.
msiexec /x "$(winpath "$msi")" /qn || fail "msiexec /x exited with $?"
[ ! -e "$install_dir" ] || fail "left behind: $(ls -A "$install_dir" | tr '\n' ' ')"
[ -z "$(start_entry)" ] || fail "the Start-menu entry is left"
[ -z "$(entries)" ] || fail "an uninstall entry is left: $(entries)"

[ "$failures" -eq 0 ] || exit 1
echo "$arch package $(basename "$msi"): silent install${older:+ over $older_version}, check and silent uninstall passed"
