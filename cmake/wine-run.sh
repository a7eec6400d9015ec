#!/bin/sh
# Runs a Windows program under Wine, in the prefix the build names (the
# WINE_PREFIX entry of the CMakeCache.txt found in the folder ctest runs in or
# above it; the presets give each Windows build a prefix of its own), or in
# "wineprefix" beside that CMakeCache.txt.
dir=$(pwd)
while [ "$dir" != "/" ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
[ -f "$dir/CMakeCache.txt" ] || dir=$(pwd)
if [ -z "${WINEPREFIX:-}" ]; then
  WINEPREFIX=$(sed -n 's/^WINE_PREFIX:[A-Z]*=//p' "$dir/CMakeCache.txt" 2>/dev/null)
  [ -n "$WINEPREFIX" ] || WINEPREFIX="$dir/wineprefix"
fi
export WINEPREFIX
# The screen of the test run's Wine server (wine-prefix-init.sh), if any.
if [ -z "${DISPLAY:-}" ] && [ -f "$WINEPREFIX.display" ]; then
  DISPLAY=$(cut -d' ' -f1 "$WINEPREFIX.display"); export DISPLAY
fi
export WINEDEBUG=-all
# No Mono, Gecko, desktop menu entries or Internet Explorer (whose
# registration takes the 32-bit half of a boot a minute under emulation):
# the tests need none.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe,iexplore.exe=d"
# Where the kernel cannot start 32-bit programs, qemu runs Wine's 32-bit side.
# It needs the address space reserved up front, or Wine fails to map its
# shared user data ("c0000018"). Windows code gets the lower 2 GB; above it
# lie only Wine's Unix side (its libraries and their heap), which a window
# runs with in 32 MB, so 128 MB leave room. Each 32-bit start costs qemu time
# in proportion to what is reserved above 2 GB: a program that prints a line
# took 65 s with 0xf7000000 (all but the top 144 MB) and 14 s with this.
# Native runs ignore it.
export QEMU_RESERVED_VA=0x88000000

# 64-bit programs (and Wine's own tools) go to the 64-bit loader directly:
# the 32-bit one would hand them over only after starting itself, which costs
# a minute where it is emulated. The PE header's machine field tells which.
machine=""
if [ -f "$1" ]; then
  pe=$(od -An -t u4 -j 60 -N 4 "$1" 2>/dev/null | tr -d ' ')
  [ -n "$pe" ] && machine=$(od -An -t x2 -j $((pe + 4)) -N 2 "$1" 2>/dev/null | tr -d ' ')
fi
if [ "$machine" = "014c" ] || [ ! -x /usr/lib/wine/wine64 ]; then
  exec wine "$@"
fi
exec /usr/lib/wine/wine64 "$@"
