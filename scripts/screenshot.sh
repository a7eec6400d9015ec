#!/usr/bin/env bash
# Takes the README's screenshot of the window: starts Kestrin under Xvfb with
# a settings file of its own and grabs the screen around the window.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/kestrin-window.png}
cmake --build --preset default --target kestrin vantrel >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/Downloads" "$work/Music/Old Albums"
cat >"$work/kestrin.ini" <<INI
[Window]
Top=20
Left=20
[Folder list]
Folder name 0=$work/Downloads/
Folder name 1=$work/Music/Old Albums/
INI
xvfb-run -a -s "-screen 0 800x620x24" bash -c "
  build/default/bin/kestrin --settings '$work/kestrin.ini' --log-dir '$work/Logs' &
  pid=\$!
  sleep 3
  import -window root -crop 742x488+20+20 +repage '$out'
  kill \$pid
"
echo "$out"
