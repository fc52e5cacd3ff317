#!/usr/bin/env python3
"""Writes the reader fuzz target's seed corpus (fuzz/corpus/): a few well-formed records for the
adapters that the target mounts (entity identifiers 3, 5, 7; known entities from 0x101)."""
import pathlib
import struct


def frame(entity, attr, payload, stated=False):
    head = struct.pack(">IIiBIIB", entity, 0, attr, 0 if stated else 1,
                       len(payload) if stated else 0, 0, 0)
    body = head + b"\x01" + payload + b"\x03"
    return struct.pack(">I", len(body)) + body


def piece(total, offset, text):
    return struct.pack(">III", total, offset, len(text)) + text


def string(text):
    return struct.pack(">I", len(text)) + text


seeds = {
    "scalars": frame(3, 290, b"\x01", stated=True) + frame(3, 263, b"\x40", stated=True)
    + frame(3, 279, struct.pack(">d", 1.5)) + frame(3, 283, struct.pack(">I", 7))
    + frame(3, 287, struct.pack(">I", 1)),
    "strings": frame(3, 261, piece(10, 0, b"88E1")) + frame(3, 262, piece(3, 0, b"r-C"))
    + frame(3, 261, piece(10, 4, b"680-B2")) + frame(3, 280, piece(0, 0, b"")),
    "references": frame(3, 264, struct.pack(">Q", 0x101)) + frame(3, 281, struct.pack(">Q", 0x107))
    + frame(3, 265, struct.pack(">Q", 0)),
    "compound": frame(3, 144, struct.pack(">HHiiI", 12, 0, 100, 285, 0) + string(b"eth7"))
    + frame(3, -144, struct.pack(">HHi", 8, 0, -285)) + frame(3, 285, string(b"eth1")),
    "syncmode": frame(3, 135, struct.pack(">I", 2)) + frame(5, 135, struct.pack(">I", 1))
    + frame(7, 135, struct.pack(">I", 2)) + frame(5, 136, struct.pack(">I", 0)),
}

out = pathlib.Path(__file__).resolve().parent / "corpus"
out.mkdir(exist_ok=True)
for name, data in seeds.items():
    (out / name).write_bytes(data)
