#!/usr/bin/env bash
# zip_link_test.sh link|run BUILD SOURCE ARCH WORK [EMULATOR]
# The Windows zip's folder for one architecture (x86 or x64), as a Windows
# developer gets it: `cmake --install BUILD` lays it out in WORK/zip.
#   link: the files are there (README.txt among them); Sondral.dll carries a
#         version resource; no member of the import libraries names a path
#         of the build machine; examples/set_title.c, compiled with clang
#         for the MSVC target against the zip's sondral.h, links with
#         lld-link under its defaults (/safeseh on x86) against the zip's
#         Sondral.lib and imports the plain names from Sondral.dll. Microsoft's
#         C run-time is not available here: MinGW's headers (in their msvcrt
#         form), an import library of msvcrt.dll made from msvcrt.def and
#         crt_standin.c stand in for it.
#   run:  the program linked by `link`, with Sondral.dll beside it, reads
#         and sets a title under Wine (EMULATOR); mutagen reads it back.
set -euo pipefail
mode=$1 build=$2 source=$3 arch=$4 work=$5 emulator=${6:-}
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
case $arch in
  x64) target=x86_64-pc-windows-msvc machine=i386:x86-64 mingw=x86_64-w64-mingw32 ;;
  x86) target=i686-pc-windows-msvc machine=i386 mingw=i686-w64-mingw32 ;;
  *) fail "ARCH is x86 or x64" ;;
esac

if [ "$mode" = run ]; then
  [ -f "$work/program/set_title.exe" ] || fail "no program: the link test did not link it"
  cd "$work/program"
  /usr/bin/python3 "$source/sondral/client/tagger/tests/make_tagger_files.py" samples
  cp samples/id3v1v2.mp3 song.mp3
  out=$("$emulator" ./set_title.exe song.mp3 "Linked by lld-link" | tr -d '\r')
  [ "$out" = $'old title: Test Tone\nnew title: Linked by lld-link (save result 0x0000)' ] || fail "first run printed: $out"
  # The file as another tag reader sees it (one start of Wine less: under
  # emulation a start costs a minute).
  out=$(/usr/bin/python3 -c 'import sys, mutagen.id3; print(mutagen.id3.ID3(sys.argv[1])["TIT2"])' song.mp3)
  [ "$out" = "Linked by lld-link" ] || fail "mutagen reads the title as: $out"
  echo "the MSVC-linked program runs"
  exit 0
fi

for tool in clang lld-link llvm-dlltool llvm-ar llvm-readobj llvm-objdump; do
  command -v "$tool" >/dev/null || fail "$tool is missing (Debian packages clang, lld, llvm)"
done
rm -rf "$work" && mkdir -p "$work/program"
cmake --install "$build" --prefix "$work/zip" >/dev/null
zip=$work/zip
for f in README.txt LICENSE include/sondral.h include/SondralDefs.h include/SondralDefs.cpp \
         include/sondral_export_list.h examples/set_title.c examples/set_title_defs.cpp "$arch/Sondral.dll" "$arch/Sondral.lib" \
         "$arch/libSondral.dll.a" "$arch/Sondral.def"; do
  [ -f "$zip/$f" ] || fail "the zip lacks $f"
done
grep -q "__stdcall" "$zip/README.txt" || fail "README.txt does not explain __stdcall"
# The .def file serves `lib /def:`: decorated stdcall names on x86.
if [ "$arch" = x86 ]; then
  grep -qE '^ +ID3v2_Create@0 +@37$' "$zip/x86/Sondral.def" || fail "x86/Sondral.def lacks the decorated names"
else
  grep -qE '^ +ID3v2_Create +@37$' "$zip/x64/Sondral.def" || fail "x64/Sondral.def lacks the plain names"
fi
grep -q $'\r$' "$zip/README.txt" || fail "README.txt lacks Windows line ends"

# The version resource, read from the DLL's resource section.
resources=$(llvm-readobj --coff-resources "$zip/$arch/Sondral.dll")
grep -q "Type: VERSIONINFO (ID 16)" <<<"$resources" || fail "Sondral.dll has no version resource"
# Its texts are UTF-16: without the zero bytes they read as ASCII.
version=$(sed -n 's/^ *VERSION \([0-9.]*\)$/\1/p' "$source/CMakeLists.txt" | head -1)
texts=$(LC_ALL=C tr -d '\0' <"$zip/$arch/Sondral.dll")
for text in FileDescription FileVersion"$version" ProductNameSondral LegalCopyright; do
  LC_ALL=C grep -qaF "$text" <<<"$texts" || fail "the version resource lacks $text"
done

# Import library members are named after the DLL, never after a build path.
for lib in Sondral.lib libSondral.dll.a; do
  members=$(llvm-ar t "$zip/$arch/$lib")
  [ -n "$members" ] || fail "$lib is empty"
  # (dlltool names them after its output path unless told otherwise.)
  odd=$(grep -vE '^Sondral(\.dll|_dll[A-Za-z0-9_]*\.o)$' <<<"$members" || true)
  [ -z "$odd" ] || fail "$lib has members named after the build: $(head -3 <<<"$odd")"
done

cd "$work/program"
includes=(-isystem "/usr/$mingw/include" -I "$zip/include")
clang --target=$target -D__USE_MINGW_ANSI_STDIO=0 "${includes[@]}" -Wall -Werror -c "$source/examples/set_title.c" -o set_title.obj
clang --target=$target -O1 -Wall -Werror -c "$here/crt_standin.c" -o crt_standin.obj
llvm-dlltool -m $machine -d "$here/msvcrt.def" -l msvcrt.lib
# /nodefaultlib: the objects ask for libcmt.lib, which the stand-in replaces.
lld-link /nologo /nodefaultlib /out:set_title.exe set_title.obj crt_standin.obj "$zip/$arch/Sondral.lib" msvcrt.lib \
  || fail "lld-link could not link set_title against Sondral.lib"
imports=$(llvm-objdump -p set_title.exe | awk '/DLL Name: Sondral.dll/ { f = 1; next } /DLL Name:/ { f = 0 } f && NF == 2 && $1 ~ /^[0-9]+$/ { print $2 }' | sort | tr '\n' ' ')
[ "$imports" = "ID3v2_Create ID3v2_Free ID3v2_GetAsciiText ID3v2_Load ID3v2_Save ID3v2_SetAsciiText " ] \
  || fail "set_title.exe imports from Sondral.dll: '$imports'"
cp "$zip/$arch/Sondral.dll" .
echo "set_title links against the zip's $arch/Sondral.lib"
