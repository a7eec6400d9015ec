#!/bin/sh
# A second Wine prefix whose screen has another DPI, for the tests of the
# window at that DPI:  wine-prefix-dpi.sh DPI [--stop]
# Wine reads the DPI (HKCU\Control Panel\Desktop\LogPixels) when a program
# starts, for the whole prefix; changing it in the test run's prefix would
# change it for every test that starts meanwhile. So the prefix that
# wine-prefix-init.sh made is copied beside it as "<prefix>-<DPI>dpi" (its
# files hard-linked, its registry copied, so this costs a second, not a
# boot), the value is set in the copy's registry, and the copy gets a Wine
# server of its own on the same screen. With --stop that server is ended.
# Run from the build folder (ctest's working folder of this test).
set -u
dpi=$1
base=$(sed -n 's/^WINE_PREFIX:[A-Z]*=//p' CMakeCache.txt 2>/dev/null)
[ -n "$base" ] || base="$(pwd)/wineprefix"
WINEPREFIX="$base-${dpi}dpi"
export WINEPREFIX
if [ "${2:-}" = "--stop" ]; then
  wineserver -k </dev/null >/dev/null 2>&1
  rm -f "$WINEPREFIX.display"
  exit 0
fi
[ -f "$base/user.reg" ] || { echo "no Wine prefix at $base"; exit 1; }
exec 9>"$WINEPREFIX.lock"
flock 9

value=$(printf '"LogPixels"=dword:%08x' "$dpi")
# Made again when the test run's prefix was made again since, or when the
# copy predates its unmanaged windows (wine-prefix-init.sh).
if ! grep -qx "$value" "$WINEPREFIX/user.reg" 2>/dev/null ||
  ! grep -qx '"Managed"="N"' "$WINEPREFIX/user.reg" ||
  ! cmp -s "$base/.update-timestamp" "$WINEPREFIX/.update-timestamp"; then
  WINEPREFIX="$WINEPREFIX" wineserver -k </dev/null >/dev/null 2>&1
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  cp -al "$base/drive_c" "$base/dosdevices" "$WINEPREFIX/" || exit 1
  cp "$base"/*.reg "$base/.update-timestamp" "$WINEPREFIX/" || exit 1
  # The value goes under the key's header; a prefix without the key gets it.
  if grep -q '^\[Control Panel\\\\Desktop\]' "$WINEPREFIX/user.reg"; then
    awk -v value="$value" '{ print } /^\[Control Panel\\\\Desktop\]/ { print value }' \
      "$WINEPREFIX/user.reg" >"$WINEPREFIX/user.reg.new" &&
      mv "$WINEPREFIX/user.reg.new" "$WINEPREFIX/user.reg"
  else
    printf '\n[Control Panel\\\\Desktop]\n%s\n' "$value" >>"$WINEPREFIX/user.reg"
  fi
  grep -qx "$value" "$WINEPREFIX/user.reg" || { echo "LogPixels not set in $WINEPREFIX"; exit 1; }
fi

# The same screen as the test run's prefix (wine-prefix-init.sh).
if [ -z "${DISPLAY:-}" ] && [ -f "$base.display" ]; then
  cp "$base.display" "$WINEPREFIX.display"
  DISPLAY=$(cut -d' ' -f1 "$base.display"); export DISPLAY
fi
# Its server and background programs start now, away from ctest's output.
wineserver -p </dev/null >/dev/null 2>&1 9>&-
timeout 300 "$(dirname "$0")/wine-run.sh" wineboot </dev/null >"$WINEPREFIX.boot.log" 2>&1 9>&-
echo "Wine prefix $WINEPREFIX at $dpi DPI"
