#!/usr/bin/env bash
# Checks the Debian packages that scripts/package.sh wrote to build/packages/:
# - the five packages are there, each with its -dbgsym package in debug/;
# - lintian --pedantic finds no error and no warning;
# - they install with apt, their programs run installed, a C client builds
#   against /usr through pkg-config and through find_package(Sondral);
# - they purge, and leave none of their files behind.
# Installing needs root (or sudo).
set -euo pipefail
cd "$(dirname "$0")/.."
packages=build/packages
version=$(sed -n 's/^ *VERSION \([0-9.]*\)$/\1/p' CMakeLists.txt | head -1)
names=(libsondral1 libsondral-dev sondral-tag kestrin-cli kestrin)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"

debs=()
for name in "${names[@]}"; do
  deb=$(ls "$packages/${name}_$version"_*.deb 2>/dev/null | head -1)
  [ -n "$deb" ] || fail "no package $name $version in $packages"
  debs+=("$deb")
done
[ "$(ls "$packages"/*.deb | wc -l)" -eq ${#names[@]} ] || fail "other .deb files in $packages: $(ls "$packages"/*.deb)"
for name in libsondral1 sondral-tag kestrin-cli kestrin; do
  ls "$packages/debug/${name}-dbgsym_"*.deb >/dev/null 2>&1 || fail "no ${name}-dbgsym package"
done

# The fields debhelper writes, and the ones we set.
field() { dpkg-deb -f "$packages/$1_"*.deb "$2"; }
[ "$(field libsondral1 Multi-Arch)" = same ] || fail "libsondral1 is not Multi-Arch: same"
[ "$(field libsondral1 Source)" = kestrin ] || fail "libsondral1 names no Source"
field kestrin Depends | grep -q "kestrin-cli (= " || fail "kestrin does not depend on kestrin-cli"
field kestrin Depends | grep -q "libqt6widgets6" || fail "kestrin's Depends lack Qt (shlibdeps)"
! field kestrin-cli Depends | grep -qi "qt" || fail "kestrin-cli depends on Qt"
field sondral-tag Depends | grep -q "libsondral1 (= " || fail "sondral-tag does not depend on libsondral1"
dpkg-deb --ctrl-tarfile "$packages"/libsondral1_*.deb | tar -t | grep symbols >/dev/null || fail "libsondral1 has no symbols file"
dpkg-deb -c "$packages"/libsondral-dev_*.deb | grep "usr/share/doc/libsondral-dev/examples/set_title.c" >/dev/null \
  || fail "libsondral-dev has no examples"
for deb in "${debs[@]}"; do
  ! dpkg-deb -f "$deb" | grep -q "example\.org" || fail "example.org in $deb"
done

echo "lintian ..."
lintian --pedantic -I --fail-on error,warning --tag-display-limit 0 "${debs[@]}" "$packages"/debug/*.deb \
  || fail "lintian reports errors or warnings"

echo "installing ..."
for name in "${names[@]}"; do
  ! dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "ok installed" \
    || fail "$name is installed already: purge it first"
done
purge() { $sudo_cmd apt-get -o DPkg::Lock::Timeout=600 purge -y -q "${names[@]}" >/dev/null 2>&1 || true; }
trap 'purge; rm -rf "$work"' EXIT
files=$work/files.list
for deb in "${debs[@]}"; do dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print substr($6, 2) }'; done >"$files"
DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends \
  "${debs[@]/#/$PWD/}" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt install"; }

cd "$work"
unset LD_LIBRARY_PATH
# Software centres list the window through its AppStream file.
appstreamcli validate --no-net /usr/share/metainfo/org.example.kestrin.metainfo.xml \
  || fail "appstreamcli validate"
[ "$(kestrin-cli --version)" = "Kestrin $version" ] || fail "kestrin-cli --version"
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY kestrin --version)" = "Kestrin $version" ] || fail "kestrin --version"
[ "$(sondral-tag --version)" = "Sondral ${version%.*}" ] || fail "sondral-tag --version"
/usr/bin/python3 "$OLDPWD/sondral/client/tagger/tests/make_tagger_files.py" data
cp data/id3v2-title.mp3 song.mp3
sondral-tag --title "Packaged" song.mp3
sondral-tag song.mp3 | grep -q Packaged || fail "sondral-tag does not read back its title"
mkdir -p files home && touch "files/a%20b.txt"
HOME=$work/home XDG_STATE_HOME='' kestrin-cli files >/dev/null
[ -e "files/a b.txt" ] || fail "kestrin-cli renamed nothing"
ls home/.local/state/kestrin/Logs/*.log >/dev/null || fail "kestrin-cli's run log is not under HOME"

# A client of the installed library: pkg-config adds no system folder.
cflags=$(pkg-config --cflags sondral | xargs) libs=$(pkg-config --libs sondral | xargs)
[ "$cflags" = "" ] || fail "pkg-config --cflags: '$cflags'"
[ "$libs" = "-lsondral" ] || fail "pkg-config --libs: '$libs'"
consumer=$OLDPWD/packaging/tests/consumer
# shellcheck disable=SC2046
cc -std=c99 -Wall -Werror -o consumer-pc "$consumer/consumer.c" $(pkg-config --cflags --libs sondral)
cmake -S "$consumer" -B consumer-build -G Ninja -DCMAKE_C_FLAGS="-Wall -Werror" >/dev/null
cmake --build consumer-build >/dev/null
for program in ./consumer-pc consumer-build/consumer; do
  [ "$("$program" song.mp3)" = $'TIT2=Packaged\nv1 title=Packaged' ] || fail "$program"
done
# A client through the binding unit that libsondral-dev ships: it links no
# library and finds libsondral.so.1 through the system's search.
c++ -std=c++17 -Wall -Werror -I/usr/share/sondral -o set-title-defs \
  /usr/share/doc/libsondral-dev/examples/set_title_defs.cpp /usr/share/sondral/SondralDefs.cpp -ldl
[ "$(./set-title-defs song.mp3 Bound)" = $'old title: Packaged\nnew title: Bound (save result 0x0000)' ] \
  || fail "the binding unit's example"
cd "$OLDPWD"

echo "purging ..."
$sudo_cmd apt-get -o DPkg::Lock::Timeout=600 purge -y -q "${names[@]}" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt purge"; }
left=$(while read -r f; do if [ -e "$f" ] || [ -L "$f" ]; then echo "$f"; fi; done <"$files")
[ -z "$left" ] || fail "left behind after purging: $left"
trap 'rm -rf "$work"' EXIT
echo "packages: all checks passed"
