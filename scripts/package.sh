#!/usr/bin/env bash
# Builds every package into build/packages/: the Debian packages kestrin,
# libsondral1, libsondral-dev and sondral-tag (a build for /usr, turned into
# packages by CPack), and sondral-<version>-windows.zip holding the 32-bit
# and the 64-bit Sondral.dll with their import libraries and .def files,
# sondral.h and the licence, and Kestrin for Windows in x86\kestrin\ and
# x64\kestrin\ (kestrin.exe where built, kestrin-cli.exe, Vantrel.dll);
# and kestrin-<version>-setup.exe, the 64-bit setup program (NSIS).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
out=$PWD/build/packages
rm -rf "$out" && mkdir -p "$out"

cmake -S . -B build/deb -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF
cmake --build build/deb -j "$jobs"
(cd build/deb && cpack -G DEB -B "$out/deb")
mv "$out"/deb/*.deb "$out"/ && rm -rf "$out/deb"

version=$(sed -n 's/^ *VERSION \([0-9.]*\)$/\1/p' CMakeLists.txt | head -1)
stage=$out/sondral-$version-windows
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
ls -l "$out"
