#!/bin/sh
# Ends the Wine server that wine-prefix-init.sh started for the test run.
export WINEPREFIX
WINEPREFIX=$(sed -n 's/^WINE_PREFIX:[A-Z]*=//p' CMakeCache.txt 2>/dev/null)
[ -n "$WINEPREFIX" ] || WINEPREFIX="$(pwd)/wineprefix"
wineserver -k </dev/null >/dev/null 2>&1
# The virtual screen wine-prefix-init.sh started for the test run.
if [ -f "$WINEPREFIX.display" ]; then
  kill "$(cut -d' ' -f2 "$WINEPREFIX.display")" 2>/dev/null
  rm -f "$WINEPREFIX.display"
fi
exit 0
