#!/bin/sh
# Creates the Wine prefix that the Windows test programs run in, and starts
# one Wine server with Wine's background programs for the whole test run,
# before any Windows test starts. wine-prefix-stop.sh ends the server after
# the last test.
#   wine-prefix-init.sh 32|64   (the build's programs: 32- or 64-bit)
# The prefix is a 64-bit one. A 32-bit build's prefix also runs 32-bit
# programs. Where the kernel cannot start those, Wine's 32-bit side runs
# under qemu: slower (its half of the boot takes some 20 s; see
# wine-run.sh), and now and then a boot stops half-way or reports failure
# although it is complete. A 64-bit build's tests start no 32-bit program, so
# its prefix is made without that half where it can be (below). The prefix
# counts as made when its system folders and registry are there; otherwise
# it is made again from nothing, up to three times. It is made under a lock.
# Run from the build folder (ctest's working folder of this test).
here=$(dirname "$0")
bits=${1:-32}
export WINEPREFIX
WINEPREFIX=$(sed -n 's/^WINE_PREFIX:[A-Z]*=//p' CMakeCache.txt 2>/dev/null)
[ -n "$WINEPREFIX" ] || WINEPREFIX="$(pwd)/wineprefix"
mkdir -p "$(dirname "$WINEPREFIX")"
# The lock is held while the prefix is made; nothing started here may
# inherit it, or the next run would wait for the Wine server to end.
exec 9>"$WINEPREFIX.lock"
flock 9

made() {
  # (The 32-bit half, syswow64, is not required: the 64-bit tests need none
  # of it, and the 32-bit build probes whether its programs start.)
  [ -f "$WINEPREFIX/drive_c/windows/system32/kernel32.dll" ] &&
    [ "$(wc -c <"$WINEPREFIX/system.reg" 2>/dev/null || echo 0)" -gt 100000 ]
}

# Windows that tests open need a screen: the Wine server's desktop takes the
# X display it starts with, so a virtual one (Xvfb) is started for the test
# run and named in $WINEPREFIX.display, where wine-run.sh finds it.
start_display() {
  [ -n "${DISPLAY:-}" ] && return 0
  command -v Xvfb >/dev/null 2>&1 || return 0
  if [ -f "$WINEPREFIX.display" ] && kill -0 "$(cut -d' ' -f2 "$WINEPREFIX.display")" 2>/dev/null; then
    DISPLAY=$(cut -d' ' -f1 "$WINEPREFIX.display"); export DISPLAY; return 0
  fi
  for n in $(seq 90 140); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp </dev/null >/dev/null 2>&1 9>&- &
    sleep 1
    if kill -0 $! 2>/dev/null; then
      echo ":$n $!" >"$WINEPREFIX.display"
      DISPLAY=":$n"; export DISPLAY
      return 0
    fi
  done
}

# Wine hands each window to the screen's window manager, and where there is
# none it waits two seconds for one whenever a window is hidden or closed.
# The tests' screen has none (Xvfb): Wine places the windows itself. The
# value is written into the registry file while no server has it open; the
# DPI prefixes (wine-prefix-dpi.sh) copy that file.
unmanaged='"Managed"="N"'
windows_unmanaged() {
  grep -qx "$unmanaged" "$WINEPREFIX/user.reg" && return 0
  wineserver -k 2>/dev/null
  printf '\n[Software\\\\Wine\\\\X11 Driver]\n%s\n' "$unmanaged" >>"$WINEPREFIX/user.reg"
}

start_server() {
  start_display
  wineserver -p </dev/null >/dev/null 2>&1 9>&-
  # Wine's background programs (services and the like) start now, away from
  # ctest's output: started by the first test program they would inherit its
  # output, and ctest would wait for them until that test timed out.
  timeout 600 "$here/wine-run.sh" wineboot </dev/null >>"$WINEPREFIX.boot.log" 2>&1 9>&-
}

if made; then
  echo "Wine prefix $WINEPREFIX is there already"
  windows_unmanaged
  start_server
  exit 0
fi
# The boot of a 64-bit build's prefix, without its 32-bit half: Wine starts
# 32-bit programs with its 32-bit loader, which a private mount hides (root
# only; where the mount is refused, the boot is the whole one).
boot() {
  if [ "$bits" = 64 ] && [ -x /usr/lib/wine/wine ] && [ "$(id -u)" = 0 ] &&
    unshare -m true 2>/dev/null; then
    unshare -m sh -c 'mount --bind /bin/false /usr/lib/wine/wine; exec "$0" wineboot --init' \
      "$here/wine-run.sh"
  else
    "$here/wine-run.sh" wineboot --init
  fi
}

for attempt in 1 2 3; do
  start=$(date +%s)
  # Nothing started here may hold ctest's output open, or ctest waits for it.
  boot </dev/null >"$WINEPREFIX.boot.log" 2>&1 9>&-
  status=$?
  # Under emulation a program that crashed during the boot can keep the
  # server waiting for ever; the registry is saved by then, so after four
  # minutes the stragglers are ended.
  if ! timeout 240 wineserver -w; then
    echo "Wine programs were still running four minutes after wineboot; ended"
    wineserver -k 2>/dev/null
    sleep 2
  fi
  if made; then
    windows_unmanaged
    [ "$status" -eq 0 ] || echo "wineboot exited with $status, but the prefix is complete"
    echo "Wine prefix made in $(( $(date +%s) - start )) s"
    start_server
    exit 0
  fi
  echo "attempt $attempt to create the Wine prefix failed (exit $status):"
  tail -20 "$WINEPREFIX.boot.log"
  wineserver -k 2>/dev/null
  rm -rf "$WINEPREFIX"
done
exit 1
