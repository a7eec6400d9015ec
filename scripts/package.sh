#!/usr/bin/env bash
# Builds every package into build/packages/:
# - the Debian packages libsondral1, libsondral-dev, sondral-tag, kestrin-cli
#   and kestrin, with their -dbgsym packages: dpkg-buildpackage builds them
#   from debian/ (programs and libraries only, no tests) in a copy of the
#   source tree, build/debian/kestrin-<version>/;
# - sondral-<version>-windows.zip: the 32-bit (x86) and the 64-bit (x64)
#   Sondral.dll with their import libraries for MinGW (libSondral.dll.a) and
#   MSVC (Sondral.lib) and their .def files, sondral.h, README.txt and the
#   licence; and Kestrin for Windows in x86\kestrin\ and x64\kestrin\
#   (kestrin.exe where built, kestrin-cli.exe, Vantrel.dll);
# - kestrin-<version>-setup.exe, the 64-bit setup program (NSIS).
#   scripts/package.sh [--deb-only | --zip-only]
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-all}
scripts/install-deps.sh
jobs=$(nproc)
out=$PWD/build/packages
version=$(sed -n 's/^ *VERSION \([0-9.]*\)$/\1/p' CMakeLists.txt | head -1)
mkdir -p "$out"

if [ "$what" != --zip-only ]; then
  rm -rf "$out"/*.deb "$out"/debug "$out"/*.changes "$out"/*.buildinfo
  # The source tree as a clone holds it (tracked and new files, not build/).
  src=build/debian/kestrin-$version
  rm -rf build/debian && mkdir -p "$src"
  git ls-files -z --cached --others --exclude-standard | xargs -0 sh -c \
    'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh | tar -c --null -T - | tar -x -C "$src"
  echo "dpkg-buildpackage -us -uc -b (log: $out/dpkg-buildpackage.log) ..."
  if ! (cd "$src" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -us -uc -b) >"$out/dpkg-buildpackage.log" 2>&1; then
    tail -40 "$out/dpkg-buildpackage.log"; echo "dpkg-buildpackage failed" >&2; exit 1
  fi
  # The -dbgsym packages apart, so that ./build/packages/*.deb are the five.
  mkdir -p "$out/debug"
  mv build/debian/*-dbgsym_*.deb "$out/debug/"
  mv build/debian/*.deb build/debian/*.changes build/debian/*.buildinfo "$out"/
  rm -rf build/debian
fi

if [ "$what" != --deb-only ]; then
  stage=$out/sondral-$version-windows
  rm -rf "$stage" "$stage.zip"
  for preset in mingw mingw64; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs" --target sondral
    # Kestrin's programs; the window where this build has it.
    kestrin_targets="kestrin-cli vantrel"
    grep -q '^build kestrin: phony' "build/$preset/build.ninja" && kestrin_targets="$kestrin_targets kestrin"
    cmake --build --preset "$preset" -j "$jobs" --target $kestrin_targets
    cmake --install "build/$preset" --prefix "$stage" --strip
  done
  (cd "$out" && cmake -E tar cf "sondral-$version-windows.zip" --format=zip "sondral-$version-windows")
  makensis -V2 -DVERSION="$version" -DARCH=x64 -DFILES="$stage/x64/kestrin" -DLICENSE_FILE="$PWD/LICENSE" \
    -DOUTFILE="$out/kestrin-$version-setup.exe" packaging/windows/kestrin-setup.nsi
  rm -rf "$stage"
fi
ls -l "$out"
