#!/bin/sh
# Creates the Wine prefix of the build once, before any Windows test starts:
# several programs creating one prefix at the same time break it.
# Run from the build folder (ctest's working folder of this test).
here=$(dirname "$0")
"$here/wine-run.sh" wineboot --init || exit 1
# Wait until the prefix's services have finished setting it up.
WINEPREFIX="${WINEPREFIX:-$(pwd)/wineprefix}" exec wineserver -w
