#!/usr/bin/env bash
# Builds every package into build/packages/: the Debian packages kestrin,
# libsondral1, libsondral-dev and sondral-tag (a build for /usr, turned into
# packages by CPack), and sondral-<version>-windows.zip holding the 32-bit
# and the 64-bit Sondral.dll with their import libraries and .def files,
# sondral.h and the licence.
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
  cmake --install "build/$preset" --prefix "$stage" --strip
done
(cd "$out" && cmake -E tar cf "sondral-$version-windows.zip" --format=zip "sondral-$version-windows")
rm -rf "$stage"
ls -l "$out"
