#!/bin/sh
# Runs a Windows program under Wine with a private prefix beside the build.
# The prefix lives in the folder ctest runs in (the build folder or below it).
dir=$(pwd)
while [ "$dir" != "/" ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
[ -f "$dir/CMakeCache.txt" ] || dir=$(pwd)
export WINEPREFIX="${WINEPREFIX:-$dir/wineprefix}"
export WINEDEBUG=-all
# No Mono, Gecko or desktop menu entries: the tests need none, and under an
# emulating CPU each costs minutes when the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
exec wine "$@"
