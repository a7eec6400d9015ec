#!/bin/sh
# Builds Kestrin's Windows Installer package with wixl (Debian package wixl)
# from kestrin.wxs beside this script.
#   build-msi.sh <x86|x64> <version> <programs folder> <icon> <licence> <out.msi>
# The programs folder holds kestrin.exe, kestrin-cli.exe and Vantrel.dll as
# a folder of the zip holds them. The package installs them with the licence
# (as LICENSE.txt) and the marker "installed". Its ProductCode is derived from
# the version and the architecture, so each version has its own and a build
# of the same version gives the same one.
set -eu
arch=$1 version=$2 files=$3 icon=$4 licence=$5 out=$6
here=$(cd "$(dirname "$0")" && pwd)
command -v wixl >/dev/null || { echo "build-msi.sh: wixl is missing (Debian package wixl)" >&2; exit 1; }
case $arch in x86|x64) ;; *) echo "build-msi.sh: unknown architecture $arch" >&2; exit 1 ;; esac
for name in kestrin.exe kestrin-cli.exe Vantrel.dll; do
  [ -f "$files/$name" ] || { echo "build-msi.sh: no $name in $files" >&2; exit 1; }
done
[ -f "$icon" ] || { echo "build-msi.sh: no icon $icon" >&2; exit 1; }

# wixl takes the files by paths relative to the folder it runs in.
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/files"
cp "$files/kestrin.exe" "$files/kestrin-cli.exe" "$files/Vantrel.dll" "$stage/files/"
cp "$licence" "$stage/files/LICENSE.txt"
printf 'Installed by the Kestrin package; the programs keep their settings and run logs in the user'"'"'s folders.\r\n' \
  >"$stage/files/installed"
cp "$icon" "$stage/kestrin.ico"
product_code=$(python3 -c 'import sys, uuid; print(str(uuid.uuid5(uuid.NAMESPACE_URL, "kestrin-msi/" + sys.argv[1] + "/" + sys.argv[2])).upper())' \
  "$arch" "$version")
size_kb=$(( ($(cat "$stage"/files/* | wc -c) + 1023) / 1024 ))
case $out in /*) ;; *) out=$PWD/$out ;; esac
(cd "$stage" && wixl -a "$arch" -D Version="$version" -D Arch="$arch" -D ProductCode="$product_code" \
  -D Files=files -D IconFile=kestrin.ico -D SizeKb="$size_kb" -o "$out" "$here/kestrin.wxs")
