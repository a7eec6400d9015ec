#!/usr/bin/env bash
# Removes what `cmake --install BUILD --prefix PREFIX` installed: every file
# of BUILD/install_manifest.txt, then each folder the install left empty,
# deepest first. PREFIX's own first-level folders (bin, lib, include, share)
# stay, as they may be there for other programs; so does a folder that
# still holds anything else.
#   scripts/uninstall.sh BUILD PREFIX      e.g. build/products ~/.local
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: scripts/uninstall.sh BUILD PREFIX" >&2
  exit 2
fi
manifest=$1/install_manifest.txt
prefix=${2%/}
[ -f "$manifest" ] || { echo "uninstall.sh: no $manifest (nothing was installed from $1)" >&2; exit 1; }
xargs -r -d '\n' rm -f -- <"$manifest"
# The folders that held the files, and their parents below PREFIX's
# first-level folders, deepest first.
while IFS= read -r file || [ -n "$file" ]; do
  folder=${file%/*}
  while [ "${folder#"$prefix"/*/}" != "$folder" ]; do
    printf '%s\n' "$folder"
    folder=${folder%/*}
  done
done <"$manifest" | sort -u -r | while IFS= read -r folder; do
  rmdir -- "$folder" 2>/dev/null || true
done
