#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing need; does
# nothing when they are all present already.
#   scripts/install-deps.sh              both lists (scripts/test.sh, package.sh)
#   scripts/install-deps.sh --products   what building and running the
#                                        programs needs (scripts/run.sh)
#   --print                              lists the packages instead
# A package the programs need goes into product_packages; one that only
# tests, benchmarks or packaging need goes into packages.
set -euo pipefail
product_packages=(
  build-essential cmake ninja-build pkg-config
  zlib1g-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-qpa-plugins libgl-dev
)
packages=(
  build-essential cmake ninja-build pkg-config git
  zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  clang libclang-rt-14-dev
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 libz-mingw-w64-dev
  wine wine64 wine32:i386
  xvfb xauth imagemagick xdotool
  python3 python3-mutagen eyed3 id3v2 libtag1-dev
  detox convmv gnuplot-nox
  e2fsprogs strace
  dpkg-dev lintian desktop-file-utils appstream
  debhelper llvm lld hyperfine ccache
  wixl
)
tests=1
if [ "${1:-}" = "--products" ]; then tests=0; packages=(); shift; fi
packages=("${product_packages[@]}" "${packages[@]}")
[ "${1:-}" = "--print" ] && { printf '%s\n' "${packages[@]}" | sort -u; exit 0; }
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if printf '%s\n' "${missing[@]}" | grep -q ':i386$' && ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo_cmd dpkg --add-architecture i386
  fi
  $sudo_cmd apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Wine runs the 32-bit Windows tests as 32-bit Linux programs. Some kernels
# (virtual machines among them) cannot start 32-bit programs at all; there
# qemu's user-mode emulator runs them, registered through binfmt_misc.
if [ "$tests" = 1 ] && [ -x /lib/ld-linux.so.2 ] && ! /lib/ld-linux.so.2 --version >/dev/null 2>&1; then
  if ! dpkg-query -W -f='${Status}' qemu-user-static 2>/dev/null | grep -q "install ok installed"; then
    echo "Installing: qemu-user-static (this kernel cannot start 32-bit programs)"
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -q --no-install-recommends qemu-user-static \
      || { $sudo_cmd apt-get update -q && DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -q --no-install-recommends qemu-user-static; }
  fi
  binfmt=/proc/sys/fs/binfmt_misc
  [ -e "$binfmt/register" ] || $sudo_cmd mount -t binfmt_misc binfmt_misc "$binfmt"
  if [ ! -e "$binfmt/qemu-i386" ]; then
    # i386 ELF executables and shared objects; F: the emulator is opened now,
    # so it also serves programs started in other mount namespaces.
    printf '%s' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:OCF' \
      | $sudo_cmd tee "$binfmt/register" >/dev/null
  fi
  /lib/ld-linux.so.2 --version >/dev/null 2>&1 || { echo "32-bit programs still cannot run" >&2; exit 1; }
fi
