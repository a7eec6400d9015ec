#!/usr/bin/env bash
# Takes the README's screenshot of the window: starts Kestrin under Xvfb with
# a settings file of its own on two folders of escaped names, runs it once in
# test mode and once for real (clicking its buttons), and grabs the screen
# around the window: found, renamed and failed lines in the log.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/kestrin-window.png}
cmake --build --preset default --target kestrin vantrel >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/Downloads" "$work/Music/Old%20Albums"
touch "$work/Downloads/My%20Song.mp3" "$work/Downloads/Report%202026.pdf" \
  "$work/Downloads/half%2Fhalf.txt" "$work/Downloads/Taken%20name.txt" "$work/Downloads/Taken name.txt" \
  "$work/Music/Old%20Albums/01%20Intro.mp3" "$work/Music/Old%20Albums/bad%4Gname.mp3"
cat >"$work/kestrin.ini" <<INI
[Window]
Top=20
Left=20
[Folder list]
Folder name 0=$work/Downloads/
Folder name 1=$work/Music/
INI
# Screen positions of the window's test-mode and Start buttons (the window
# stands at 20,20 in its design size).
test_mode="729 77"; start="553 472"
xvfb-run -a -s "-screen 0 800x620x24" bash -c "
  build/default/bin/kestrin --settings '$work/kestrin.ini' --log-dir '$work/Logs' &
  pid=\$!
  sleep 3
  xdotool mousemove $test_mode click 1; sleep 0.5
  xdotool mousemove $start click 1; sleep 2
  xdotool mousemove $test_mode click 1; sleep 0.5
  xdotool mousemove $start click 1; sleep 2
  xdotool mousemove 780 600; sleep 0.5
  import -window root -crop 742x488+20+20 +repage '$out'
  kill \$pid
"
echo "$out"
