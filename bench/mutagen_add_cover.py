#!/usr/bin/env python3
"""Adds a front cover to a file's ID3v2 tag with mutagen, as a program that
tags one file would: load, add, save with mutagen's own padding.

  mutagen_add_cover.py FILE PICTURE
"""
import sys

from mutagen.id3 import APIC, ID3

path, picture = sys.argv[1], sys.argv[2]
with open(picture, "rb") as f:
    data = f.read()
tag = ID3(path)
tag.add(APIC(encoding=0, mime="image/png", type=3, desc="", data=data))
tag.save(path)
