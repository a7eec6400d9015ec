#!/bin/sh
# Creates the Wine prefix of the build once, before any Windows test starts:
# several programs creating one prefix at the same time break it.
# Run from the build folder (ctest's working folder of this test).
export WINEPREFIX="${WINEPREFIX:-$(pwd)/wineprefix}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
wine wineboot --init || exit 1
exec wineserver -w
