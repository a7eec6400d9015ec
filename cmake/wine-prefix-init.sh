#!/bin/sh
# Creates the Wine prefix of the build and starts one Wine server for the
# whole test run, before any Windows test starts. Several programs creating
# one prefix at the same time break it, and a server (with its services)
# started anew for each test program costs minutes where the CPU is emulated.
# wine-prefix-stop.sh ends the server after the last test.
# Where Wine runs under CPU emulation, wineboot may report failure although
# the prefix is complete (a service that answered late), and now and then it
# stops half-way ("could not load kernel32.dll"). So the prefix counts as
# made when its system folder and registry are there; otherwise it is made
# again from nothing, up to three times.
# Run from the build folder (ctest's working folder of this test).
here=$(dirname "$0")
export WINEPREFIX="${WINEPREFIX:-$(pwd)/wineprefix}"
made() {
  [ -f "$WINEPREFIX/drive_c/windows/system32/kernel32.dll" ] &&
    [ "$(wc -c <"$WINEPREFIX/system.reg" 2>/dev/null || echo 0)" -gt 100000 ]
}
for attempt in 1 2 3; do
  # Nothing started here may hold ctest's output open, or ctest waits for it.
  "$here/wine-run.sh" wineboot --init </dev/null >"wineboot-$attempt.log" 2>&1
  status=$?
  # The server ends after the last Wine program; under emulation a program
  # that crashed during the boot can keep it waiting for ever. The registry
  # is saved by then (the server saves it every half minute), so after four
  # minutes the stragglers are ended.
  if ! timeout 240 wineserver -w; then
    echo "Wine programs were still running four minutes after wineboot; ended"
    wineserver -k 2>/dev/null
    sleep 2
  fi
  if made; then
    [ "$status" -eq 0 ] || echo "wineboot exited with $status, but the prefix is complete"
    wineserver -p </dev/null >/dev/null 2>&1
    # Wine's own background programs (services and the like) are started
    # now, away from ctest's output: started by the first test program they
    # would inherit its output, and ctest would wait for them until that
    # test timed out.
    timeout 600 "$here/wine-run.sh" wineboot </dev/null >>"wineboot-$attempt.log" 2>&1
    exit 0
  fi
  echo "attempt $attempt to create the Wine prefix failed (exit $status), log in wineboot-$attempt.log:"
  tail -20 "wineboot-$attempt.log"
  wineserver -k 2>/dev/null
  rm -rf "$WINEPREFIX"
done
exit 1
