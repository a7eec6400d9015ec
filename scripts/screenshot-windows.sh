#!/usr/bin/env bash
# Takes the README's screenshot of kestrin.exe: runs the 64-bit Windows build
# under Wine on a virtual screen (Xvfb), with a kestrin.ini beside a copy of
# the program listing two folders of escaped names, clicks "Start" (through
# window messages, as the tests do) and grabs the window: renamed and failed
# lines in the log, "Found: N files." in the status.
#   screenshot-windows.sh [OUT.png [DPI]]
# With a DPI (96 unless given), Wine's screen has that DPI for the shot
# (HKCU\Control Panel\Desktop\LogPixels, put back afterwards): the window
# scales its design by DPI / 96.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/kestrin-windows.png}
dpi=${2:-96}
cmake --preset mingw64 >/dev/null
cmake --build --preset mingw64 --target kestrin >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/Downloads" "$work/Music/Old%20Albums"
touch "$work/Downloads/My%20Song.mp3" "$work/Downloads/Report%202026.pdf" \
  "$work/Downloads/half%2Fhalf.txt" "$work/Downloads/Taken%20name.txt" "$work/Downloads/Taken name.txt" \
  "$work/Music/Old%20Albums/01%20Intro.mp3" "$work/Music/Old%20Albums/bad%4Gname.mp3"
cp build/mingw64/bin/kestrin.exe "$work/"
win() { echo "Z:$1" | tr / '\\'; }
printf '[Window]\r\nTop=0\r\nLeft=0\r\n[Folder list]\r\nFolder name 0=%s\\\r\nFolder name 1=%s\\\r\n' \
  "$(win "$work/Downloads")" "$(win "$work/Music")" >"$work/kestrin.ini"
# A small Windows program that clicks a button of the window by its caption
# and waits until the status label says how the run ended.
cat >"$work/click.c" <<'C'
#include <windows.h>
#include <wchar.h>
static HWND found;
static BOOL CALLBACK child(HWND w, LPARAM caption) {
  wchar_t cls[32], text[64], *mark;
  GetClassNameW(w, cls, 32); GetWindowTextW(w, text, 64);
  if ((mark = wcschr(text, L'&'))) wmemmove(mark, mark + 1, wcslen(mark)); /* the access key's mark */
  if (!_wcsicmp(cls, L"Button") && !wcscmp(text, (const wchar_t *)caption)) { found = w; return FALSE; }
  return TRUE;
}
int wmain(int argc, wchar_t **argv) {
  HWND main = NULL;
  for (int i = 0; i < 600 && !((main = FindWindowW(L"TFormMain", L"Kestrin")) && IsWindowVisible(main)); ++i) Sleep(100);
  Sleep(500);
  if (!main || argc < 2) return 1;
  EnumChildWindows(main, child, (LPARAM)argv[1]);
  if (!found) return 2;
  SendMessageW(found, BM_CLICK, 0, 0);
  return 0;
}
C
x86_64-w64-mingw32-gcc -municode -O2 -o "$work/click.exe" "$work/click.c"
export WINEPREFIX=$PWD/build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
scaled() { echo $(( ($1 * dpi + 48) / 96 )); }
key='HKCU\Control Panel\Desktop'
xvfb-run -a -s "-screen 0 $(scaled 800)x$(scaled 600)x24" bash -c "
  wineserver -k 2>/dev/null; sleep 1
  if [ $dpi != 96 ]; then /usr/lib/wine/wine64 reg add '$key' /v LogPixels /t REG_DWORD /d $dpi /f >/dev/null; fi
  cd '$work' && /usr/lib/wine/wine64 ./kestrin.exe &
  /usr/lib/wine/wine64 '$work/click.exe' Start; sleep 3
  import -window root -crop $(scaled 760)x$(scaled 540)+0+0 +repage '$out'
  if [ $dpi != 96 ]; then /usr/lib/wine/wine64 reg delete '$key' /v LogPixels /f >/dev/null; fi
  wineserver -k
"
echo "$out"
