#!/usr/bin/env bash
# Builds every package into build/packages/:
# - the Debian source package (kestrin_<version>.dsc and .tar.xz, format
#   3.0 (native)) and the binary packages libsondral1, libsondral-dev,
#   sondral-tag, kestrin-cli and kestrin, with their -dbgsym packages:
#   dpkg-buildpackage builds them from debian/ (programs and libraries only,
#   no tests) in a copy of the source tree, build/debian/kestrin-<version>/;
# - sondral-<version>-windows.zip: the 32-bit (x86) and the 64-bit (x64)
#   Sondral.dll with their import libraries for MinGW (libSondral.dll.a) and
#   MSVC (Sondral.lib) and their .def files, sondral.h and the binding unit
#   SondralDefs in include\, the examples, README.txt and the licence;
# - kestrin-<version>-windows.zip: Kestrin for Windows in x86\ and x64\
#   (kestrin.exe where built, kestrin-cli.exe, Vantrel.dll), README.txt and
#   the licence;
# - kestrin-<version>-x86.msi and kestrin-<version>-x64.msi, Kestrin's
#   Windows Installer packages (wixl, packaging/windows/kestrin.wxs).
#   scripts/package.sh [--deb-only | --zip-only]
# --deb-only installs only what building the Debian packages needs: the
# Build-Depends of debian/control (apt-get build-dep), dpkg-dev and git.
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-all}
if [ "$what" = --deb-only ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  if ! dpkg-checkbuilddeps >/dev/null 2>&1 || ! command -v git >/dev/null; then
    export DEBIAN_FRONTEND=noninteractive
    $sudo_cmd apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends dpkg-dev git
    $sudo_cmd apt-get -o DPkg::Lock::Timeout=600 build-dep -y -q ./
  fi
else
  scripts/install-deps.sh
fi
jobs=$(nproc)
out=$PWD/build/packages
version=$(sed -n 's/^ *VERSION \([0-9.]*\)$/\1/p' CMakeLists.txt | head -1)
mkdir -p "$out"

if [ "$what" != --zip-only ]; then
  rm -rf "$out"/*.deb "$out"/debug "$out"/*.changes "$out"/*.buildinfo "$out"/*.dsc "$out"/*.tar.*
  # The source tree as a clone holds it (tracked and new files, not build/).
  src=build/debian/kestrin-$version
  rm -rf build/debian && mkdir -p "$src"
  git ls-files -z --cached --others --exclude-standard | xargs -0 sh -c \
    'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh | tar -c --null -T - | tar -x -C "$src"
  echo "dpkg-buildpackage -us -uc (log: $out/dpkg-buildpackage.log) ..."
  if ! (cd "$src" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -us -uc) >"$out/dpkg-buildpackage.log" 2>&1; then
    tail -40 "$out/dpkg-buildpackage.log"; echo "dpkg-buildpackage failed" >&2; exit 1
  fi
  # The -dbgsym packages apart, so that ./build/packages/*.deb are the five.
  mkdir -p "$out/debug"
  mv build/debian/*-dbgsym_*.deb "$out/debug/"
  mv build/debian/*.deb build/debian/*.changes build/debian/*.buildinfo build/debian/*.dsc \
    build/debian/*.tar.* "$out"/
  rm -rf build/debian
fi

if [ "$what" != --deb-only ]; then
  stage=$out/sondral-$version-windows
  kestrin_stage=$out/kestrin-$version-windows
  rm -rf "$stage" "$stage.zip" "$kestrin_stage" "$kestrin_stage.zip" "$out"/kestrin-*.msi "$out"/kestrin-*-setup.exe
  for preset in mingw mingw64; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs" --target sondral
    # Kestrin's programs; the window where this build has it.
    kestrin_targets="kestrin-cli vantrel"
    grep -q '^build kestrin: phony' "build/$preset/build.ninja" && kestrin_targets="$kestrin_targets kestrin"
    cmake --build --preset "$preset" -j "$jobs" --target $kestrin_targets
    cmake --install "build/$preset" --prefix "$stage" --component Unspecified --strip
    cmake --install "build/$preset" --prefix "$kestrin_stage" --component kestrin --strip
  done
  (cd "$out" && cmake -E tar cf "sondral-$version-windows.zip" --format=zip "sondral-$version-windows")
  (cd "$out" && cmake -E tar cf "kestrin-$version-windows.zip" --format=zip "kestrin-$version-windows")
  for arch in x86 x64; do
    preset=mingw
    [ "$arch" = x64 ] && preset=mingw64
    packaging/windows/build-msi.sh "$arch" "$version" "$kestrin_stage/$arch" \
      "build/$preset/kestrin/app/win32/icons/kestrin.ico" LICENSE "$out/kestrin-$version-$arch.msi"
  done
  rm -rf "$stage" "$kestrin_stage"
fi
ls -l "$out"
