#!/usr/bin/env bash
# Checks the Debian packages that scripts/package.sh wrote to build/packages/:
# each unpacks (dpkg-deb -x) into one tree whose programs run, and lintian
# finds no errors (its warnings are printed).
set -euo pipefail
cd "$(dirname "$0")/.."
packages=build/packages
version=$(sed -n 's/^ *VERSION \([0-9.]*\)$/\1/p' CMakeLists.txt | head -1)
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

debs=("$packages"/*.deb)
[ ${#debs[@]} -eq 4 ] || fail "expected 4 packages in $packages, found ${#debs[@]}"
for deb in "${debs[@]}"; do dpkg-deb -x "$deb" "$tree"; done
for name in kestrin libsondral1 libsondral-dev sondral-tag; do
  ls "$packages/${name}_$version"_*.deb >/dev/null || fail "no package $name"
done

# An unpacked tree is not installed: sondral-tag finds the library through
# the system's search once installed, here through LD_LIBRARY_PATH.
libdir=$(dirname "$(find "$tree" -name libsondral.so.1)")
[ "$("$tree/usr/bin/kestrin-cli" --version)" = "Kestrin $version" ] || fail "kestrin-cli --version"
[ "$(env -u DISPLAY "$tree/usr/bin/kestrin" --version)" = "Kestrin $version" ] || fail "kestrin --version"
[ "$(LD_LIBRARY_PATH=$libdir "$tree/usr/bin/sondral-tag" --version)" = "Sondral $version" ] || fail "sondral-tag --version"
cp sondral/client/tagger/tests/data/silence-44-s.mp3 "$tree/song.mp3"
LD_LIBRARY_PATH=$libdir "$tree/usr/bin/sondral-tag" --title "Packaged" "$tree/song.mp3"
LD_LIBRARY_PATH=$libdir "$tree/usr/bin/sondral-tag" "$tree/song.mp3" | grep -q Packaged || fail "sondral-tag"
mkdir -p "$tree/files" "$tree/home" && touch "$tree/files/a%20b.txt"
HOME=$tree/home XDG_STATE_HOME='' "$tree/usr/bin/kestrin-cli" "$tree/files" >/dev/null
[ -e "$tree/files/a b.txt" ] || fail "kestrin-cli"
ls "$tree/home/.local/state/kestrin/Logs/"*.log >/dev/null || fail "kestrin-cli's log is not under HOME"
dpkg-deb -f "$packages"/sondral-tag_*.deb Depends | grep -q "libsondral1 (= $version)" || fail "sondral-tag Depends"
dpkg-deb -f "$packages"/kestrin_*.deb Depends | grep -q "libqt6widgets6" || fail "kestrin Depends (shlibdeps)"

# lintian: errors fail, warnings are listed.
status=0
lintian --tag-display-limit 0 "${debs[@]}" | tee "$tree/lintian.out" || status=$?
if grep -q '^E:' "$tree/lintian.out"; then fail "lintian reports errors"; fi
echo "packages: all checks passed (lintian exit $status, warnings above)"
