#!/usr/bin/env python3
"""Writes the seed inputs of FinderTagsFuzz. Each input is a flags byte (bit 0: the tags attribute is
there, bit 1: FinderInfo is there, the rest: the label to toggle, modulo 9), a two-byte length, the tags
attribute's bytes and FinderInfo's bytes. Usage: seed-tags-corpus.py FOLDER"""
import os
import plistlib
import struct
import sys


def seed(tags=None, info=None, label=6):
    flags = (1 if tags is not None else 0) | (2 if info is not None else 0) | (label << 2)
    tags = tags or b""
    return struct.pack(">BH", flags, len(tags)) + tags + (info or b"")


def binary(value):
    return plistlib.dumps(value, fmt=plistlib.FMT_BINARY)


def finder_info(label_byte, size=32):
    block = bytearray(range(0xA0, 0xA0 + size))
    if size > 9:
        block[9] = label_byte
    return bytes(block)


seeds = {
    "nothing": seed(),
    "info-green": seed(info=finder_info(2 << 1 | 0x11), label=2),
    "info-nine-bytes": seed(info=finder_info(0xFF, 9), label=1),
    "info-empty": seed(info=b"", label=3),
    "tags-named": seed(binary(["Red\n6", "Urgent\n6", "Green\n2"]), finder_info(6 << 1)),
    "tags-no-labels": seed(binary(["Work\n0", "Work\n8", "Work", "Work\nx", "Big\n99999999999999999999"]), label=7),
    "tags-colour-names": seed(binary(["Red", "Gray\n1", "Work\n1", "Red\n1"]), label=1),
    "tags-empty": seed(binary([]), finder_info(4 << 1), label=4),
    "tags-xml": seed(plistlib.dumps(["Blue\n4"], fmt=plistlib.FMT_XML), label=4),
    "tags-dictionary": seed(binary({"a": "b"}), label=5),
    "tags-numbers": seed(binary(["Red\n6", 6]), label=6),
    "tags-nested": seed(binary([[["Red\n6"]]]), label=6),
    "tags-garbage": seed(b"bplist00\xff\xff\xff", finder_info(0), label=8),
    "label-zero": seed(binary(["Red\n6"]), label=0),
}

folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)
