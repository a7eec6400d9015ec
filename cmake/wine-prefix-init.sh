#!/bin/sh
# Creates the Wine prefix of the build and starts one Wine server for the
# whole test run, before any Windows test starts. Several programs creating
# one prefix at the same time break it, and a server (with its services)
# started anew for each test program costs minutes where the CPU is emulated.
# wine-prefix-stop.sh ends the server after the last test.
# Run from the build folder (ctest's working folder of this test).
here=$(dirname "$0")
export WINEPREFIX="${WINEPREFIX:-$(pwd)/wineprefix}"
# Nothing started here may hold ctest's output open, or ctest waits for it.
if ! "$here/wine-run.sh" wineboot --init </dev/null >wineboot.log 2>&1; then
  cat wineboot.log
  exit 1
fi
wineserver -w
wineserver -p </dev/null >/dev/null 2>&1
exit 0
