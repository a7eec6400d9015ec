#!/usr/bin/env bash
# Writes the peer files into FOLDER (at configure time): the same tag written
# by three other ID3 programs into copies of an untagged MP3 that
# make_tagger_files.py writes, with this folder's cover.png (our own, from
# make_cover_png.py).
#   mid3v2 (python3-mutagen): ID3v2.4, UTF-8 text, picture with a UTF-16 description
#   eyeD3: ID3v2.3 in UTF-16 and ID3v2.4 in UTF-8, picture with a description
#   id3v2 (id3lib): ID3v2.3 in ISO-8859-1, genre as "(13)", no link or picture
#   mutagen (its Python API): ID3v2.3 in ISO-8859-1, genre as "(17)" followed
#   by the NUL that ends the text, no link or picture
#   make_peer_files.sh FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$1
mkdir -p "$out"
out=$(cd "$out" && pwd)
/usr/bin/python3 "$here/../../../client/tagger/tests/make_tagger_files.py" "$out/audio"
cp "$here/cover.png" "$out/cover.png"
cd "$out"

fresh() { cp audio/no-tags.mp3 "$1"; chmod u+w "$1"; }

fresh mid3v2.mp3
mid3v2 -t "Café Title" -a "Artist Ä" -A "Album ø" -c ":Comment text:eng" -g "Rock" \
  --WXXX ":http://example.org/mid3v2" -p "cover.png:Front:3:image/png" mid3v2.mp3

for version in 2.3 2.4; do
  encoding=utf16
  [ "$version" = 2.4 ] && encoding=utf8
  fresh "eyed3-v$version.mp3"
  eyeD3 -Q --to-v$version --encoding $encoding -t "Café Title" -a "Artist Ä" -A "Album ø" \
    --add-comment "Comment text" -G "Pop" --user-url-frame ":http://example.org/eyed3" \
    --add-image "cover.png:FRONT_COVER:Cover" "eyed3-v$version.mp3" >/dev/null
done

fresh id3v2.mp3
id3v2 -2 -t "Café Title" -a "Artist Ä" -A "Album ø" -c "":"Comment text":"eng" -g 13 id3v2.mp3

fresh mutagen-v2.3.mp3
/usr/bin/python3 - mutagen-v2.3.mp3 <<'PY'
import sys
from mutagen.id3 import ID3, COMM, TALB, TCON, TIT2, TPE1
tags = ID3()
tags.add(TIT2(encoding=0, text=["Café Title"]))
tags.add(TPE1(encoding=0, text=["Artist Ä"]))
tags.add(TALB(encoding=0, text=["Album ø"]))
tags.add(COMM(encoding=0, lang="eng", desc="", text=["Comment text"]))
tags.add(TCON(encoding=0, text=["(17)"]))
tags.save(sys.argv[1], v2_version=3)
PY
rm -rf audio
