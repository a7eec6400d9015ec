#!/usr/bin/env bash
# install_test.sh BUILD VERSION SONDRAL_VERSION DATA CONSUMER DESKTOP_FILE_VALIDATE DRIVER
# Installs BUILD into a temporary prefix and uses the installed tree as its
# users would: no LD_LIBRARY_PATH, HOME an empty temporary folder.
set -euo pipefail
build=$1 version=$2 sondral_version=$3 data=$4 consumer=$5 validate=$6 driver=$7
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
prefix=$work/prefix
unset LD_LIBRARY_PATH LD_PRELOAD
fail() { echo "FAIL: $*" >&2; exit 1; }
expect_eq() { [ "$1" = "$2" ] || fail "$3: expected '$2', got '$1'"; }

cmake --install "$build" --prefix "$prefix" >/dev/null
libdir=""
for d in "$prefix"/lib "$prefix"/lib/*-linux-gnu "$prefix"/lib64; do
  if [ -e "$d/libsondral.so.1" ]; then libdir=${d#"$prefix"/}; break; fi
done
[ -n "$libdir" ] || fail "no libsondral.so.1 installed"

# The layout.
for f in bin/kestrin bin/kestrin-cli bin/sondral-tag include/sondral.h \
         share/sondral/SondralDefs.h share/sondral/SondralDefs.cpp share/sondral/sondral_export_list.h \
         "$libdir/libsondral.so" "$libdir/pkgconfig/sondral.pc" \
         "$libdir/cmake/Sondral/SondralConfig.cmake" "$libdir/cmake/Sondral/SondralConfigVersion.cmake" \
         "$libdir/kestrin/libvantrel.so" share/applications/kestrin.desktop \
         share/metainfo/org.example.kestrin.metainfo.xml \
         share/icons/hicolor/scalable/apps/kestrin.svg share/icons/hicolor/48x48/apps/kestrin.png \
         share/man/man1/kestrin.1.gz share/man/man1/kestrin-cli.1.gz share/man/man1/sondral-tag.1.gz; do
  [ -e "$prefix/$f" ] || fail "missing $f"
done
# One documentation folder for the project; Debian's per-package folders
# come from debian/, not from a plain install.
expect_eq "$(cd "$prefix/share/doc" && find . -mindepth 1 | sort | tr '\n' ' ')" \
  "./kestrin ./kestrin/CHANGELOG.md ./kestrin/LICENSE ./kestrin/README.md " "share/doc"
# The .pc file names the prefix it was installed under, absolutely.
expect_eq "$(sed -n 's/^prefix=//p' "$prefix/$libdir/pkgconfig/sondral.pc")" "$prefix" "sondral.pc prefix"
[ -L "$prefix/$libdir/libsondral.so" ] || fail "libsondral.so is not a link"
soname=$(readelf -d "$prefix/$libdir/libsondral.so.1" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
expect_eq "$soname" libsondral.so.1 "SONAME"
[ -f "$(readlink -f "$prefix/$libdir/libsondral.so.1")" ] || fail "libsondral.so.1 is dangling"
readlink "$prefix/$libdir/libsondral.so.1" | grep -qx 'libsondral\.so\.1\.[0-9]*\.[0-9]*' \
  || fail "libsondral.so.1 does not name the versioned file"
[ -z "$(find "$prefix/bin" -mindepth 1 ! -name kestrin ! -name kestrin-cli ! -name sondral-tag)" ] \
  || fail "unexpected files in bin/"
for page in kestrin kestrin-cli sondral-tag; do
  zcat "$prefix/share/man/man1/$page.1.gz" | grep -q '^\.TH' || fail "$page.1 is no man page"
done

# --version: one line, the product and the project's version.
expect_eq "$("$prefix/bin/kestrin-cli" --version)" "Kestrin $version" "kestrin-cli --version"
expect_eq "$("$prefix/bin/sondral-tag" --version)" "Sondral $sondral_version" "sondral-tag --version"
expect_eq "$(env -u DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/kestrin" --version)" "Kestrin $version" \
  "kestrin --version (no display)"

home=$work/home
mkdir -p "$home" && mkdir -m 700 "$work/runtime"
run_home() { env -i PATH="$PATH" HOME="$home" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen "$@"; }

# sondral-tag finds the installed library and edits a real file.
cp "$data/id3v2-title.mp3" "$work/song.mp3"
run_home "$prefix/bin/sondral-tag" --title "Installed title" --artist "Kestrel" "$work/song.mp3"
run_home "$prefix/bin/sondral-tag" "$work/song.mp3" | grep -q "Installed title" \
  || fail "sondral-tag does not read back its title"

# A C consumer through pkg-config, and through find_package(Sondral).
export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
# One version, said one way: the .pc file's is the header's.
expect_eq "$(pkg-config --modversion sondral)" "$sondral_version" "pkg-config --modversion"
expect_eq "$(sed -n 's/^#define SONDRAL_VERSION "\(.*\)"$/\1/p' "$prefix/include/sondral.h")" "$sondral_version" \
  "SONDRAL_VERSION of sondral.h"
pc_libdir=$(pkg-config --variable=libdir sondral)
# shellcheck disable=SC2046
cc -std=c99 -Wall -Werror -o "$work/consumer-pc" "$consumer/consumer.c" \
  $(pkg-config --cflags --libs sondral) -Wl,-rpath,"$pc_libdir"
cmake -S "$consumer" -B "$work/consumer-build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_C_FLAGS="-Wall -Werror" >/dev/null
cmake --build "$work/consumer-build" >/dev/null
for program in "$work/consumer-pc" "$work/consumer-build/consumer"; do
  out=$(run_home "$program" "$work/song.mp3")
  expect_eq "$out" $'TIT2=Installed title\nv1 title=Installed title' "$(basename "$program")"
done
# A client through the installed binding unit: it links no library and finds
# libsondral.so.1 through the loader's search (here LD_LIBRARY_PATH, as for
# any library outside the system's folders).
c++ -std=c++17 -Wall -Werror -I"$prefix/share/sondral" -I"$prefix/include" -o "$work/set-title-defs" \
  "$(dirname "$consumer")/../../examples/set_title_defs.cpp" "$prefix/share/sondral/SondralDefs.cpp" -ldl
out=$(run_home env LD_LIBRARY_PATH="$prefix/$libdir" "$work/set-title-defs" "$work/song.mp3" Bound)
expect_eq "$out" $'old title: Installed title\nnew title: Bound (save result 0x0000)' "set_title_defs"
# The version file accepts this major version only.
for wanted in "1.0 TRUE" "2.0 FALSE"; do
  cat >"$work/version.cmake" <<CMAKE
set(PACKAGE_FIND_VERSION ${wanted% *})
string(REGEX MATCH "^[0-9]+" PACKAGE_FIND_VERSION_MAJOR \${PACKAGE_FIND_VERSION})
include("$prefix/$libdir/cmake/Sondral/SondralConfigVersion.cmake")
message("\${PACKAGE_VERSION_COMPATIBLE}")
CMAKE
  expect_eq "$(cmake -P "$work/version.cmake" 2>&1)" "${wanted#* }" "Sondral ${wanted% *} compatible"
done

# The menu entry.
if [ -n "$validate" ]; then
  "$validate" "$prefix/share/applications/kestrin.desktop" || fail "desktop-file-validate"
fi
# A file manager opens a folder with Kestrin: the folders come as arguments.
grep -qx 'Exec=kestrin %F' "$prefix/share/applications/kestrin.desktop" || fail "Exec line"
grep -qx 'MimeType=inode/directory;' "$prefix/share/applications/kestrin.desktop" || fail "MimeType line"

# Installed, Kestrin writes under HOME and nowhere else: not beside itself.
snapshot() { (cd "$prefix" && find . -printf '%p %s %T@\n' | sort); }
before=$(snapshot)
mkdir -p "$work/files/sub"
touch "$work/files/My%20Song.mp3" "$work/files/sub/a%20b.txt"
run_home "$prefix/bin/kestrin-cli" "$work/files" >"$work/cli.out"
[ -e "$work/files/My Song.mp3" ] && [ -e "$work/files/sub/a b.txt" ] || fail "kestrin-cli renamed nothing"
ls "$home/.local/state/kestrin/Logs/"Process*.log >/dev/null 2>&1 || fail "no run log under HOME"
# The XDG variables move both places; the options move them again.
run_home env XDG_STATE_HOME="$work/state" "$prefix/bin/kestrin-cli" --test "$work/files" >/dev/null
ls "$work/state/kestrin/Logs/"Process*.log >/dev/null 2>&1 || fail "XDG_STATE_HOME ignored"
run_home env XDG_STATE_HOME="$work/state" "$prefix/bin/kestrin-cli" --log-dir "$work/opt-logs" --test "$work/files" >/dev/null
ls "$work/opt-logs/"Process*.log >/dev/null 2>&1 || fail "--log-dir ignored"

if [ -n "$driver" ]; then
  rm -rf "$home" "$work/state"; mkdir -p "$home"
  # First start with an empty HOME: the settings are written on close.
  run_home LD_PRELOAD="$driver" timeout 60 "$prefix/bin/kestrin" || fail "kestrin did not start and close"
  [ -f "$home/.config/kestrin/kestrin.ini" ] || fail "no settings under HOME"
  # A run from the window: the folder comes from the settings file.
  touch "$work/files/Window%20run.txt"
  printf '[Folder list]\nFolder name 0=%s/\n' "$work/files" >>"$home/.config/kestrin/kestrin.ini"
  run_home LD_PRELOAD="$driver" KESTRIN_DRIVER_START=1 timeout 60 "$prefix/bin/kestrin" || fail "kestrin run"
  [ -e "$work/files/Window run.txt" ] || fail "the window's run renamed nothing"
  ls "$home/.local/state/kestrin/Logs/"Process*.log >/dev/null 2>&1 || fail "no window run log under HOME"
  # HOME holds the settings file and the log folder, and nothing else.
  found=$(cd "$home" && find . -type f | sed 's|/Process [^/]*\.log$|/Process*.log|' | sort -u | tr '\n' ' ')
  expect_eq "$found" "./.config/kestrin/kestrin.ini ./.local/state/kestrin/Logs/Process*.log " "files under HOME"
  # --settings and --log-dir move both.
  run_home LD_PRELOAD="$driver" KESTRIN_DRIVER_START=1 timeout 60 "$prefix/bin/kestrin" \
    --settings "$work/elsewhere.ini" --log-dir "$work/window-logs" || fail "kestrin with options"
  [ -f "$work/elsewhere.ini" ] || fail "--settings ignored"
  # A folder on the command line, as a file manager passes it (%F), joins
  # the list and is kept in the settings.
  run_home LD_PRELOAD="$driver" timeout 60 "$prefix/bin/kestrin" --settings "$work/arguments.ini" \
    "$work/files/sub" || fail "kestrin with a folder argument"
  grep -qF "Folder name 0=$work/files/sub/" "$work/arguments.ini" || fail "the folder argument is not listed"
fi
expect_eq "$(snapshot)" "$before" "the installed tree changed"

# The README's uninstall leaves nothing but the prefix's first-level folders.
"$(dirname "$0")/../../scripts/uninstall.sh" "$build" "$prefix"
expect_eq "$(cd "$prefix" && find . -mindepth 1 | sort | tr '\n' ' ')" "./bin ./include ./lib ./share " \
  "what uninstall.sh left"
echo "install tree: all checks passed"
