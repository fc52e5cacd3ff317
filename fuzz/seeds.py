#!/usr/bin/env python3
"""Writes the reader fuzz target's seed corpus (fuzz/corpus/) and dictionary (fuzz/ReaderFuzz.dict)
from the tables: the attribute tables of the subjects with attributes (the port configuration in
src/platform/PhyConfig.h, the chip, the core and the port status in src/model/), the collection
identifiers of the owners in src/model/, and the type names the model registers
(src/model/Load.cpp).

A seed's first byte picks the target's mode: odd for raw bytes, even for the structured generator.
Raw seeds hold well-formed frames for the adapters that the target mounts (entity identifiers 3, 5,
7, ... in the order of its subjects; known entities from 0x101): one record of the right kind per
attribute, compound records, sync modes, transaction markers, creation records, and the records of
each collection (a member's creation, a reference, an entry, key deletions, a synchronisation with
its markers); and frames whose checksum holds but whose header does not (sizeUnstated above 1, a
payloadSize that disagrees with it, a reserved byte, transaction tokens). Structured seeds are fixed
pseudo-random byte strings of at most 128 bytes: the generator makes well-formed records from any
bytes."""
import pathlib
import random
import re
import struct

root = pathlib.Path(__file__).resolve().parent.parent
fuzz = root / "fuzz"

MARKER = 0xD15EA5E1
MARKER_TAG = 0x74786D6B  # the instantiationTag of transaction markers
SYNC_MODE, CREATION, COMPOUND = 135, 136, 144
MEMBER_TAG = 151  # the instantiationTag of member-creation records
# The identifiers under which the fuzz target makes entities of these types known.
KNOWN = {"Nax::Ptr<Fru::Gpo>": 0x101, "Nax::Ptr<Fru::IntCtrl>": 0x103,
         "Nax::Ptr<Xcvr::XcvrConfig>": 0x105, "Nax::Ptr<Hardware::Led::LedConfig>": 0x107,
         "Nax::Ptr<Environment::Temperature::TempSensorConfig>": 0x109,
         "Nax::Ptr<Environment::Temperature::TempSensorStatus>": 0x10B,
         "Nax::Ptr<Interface::EthPhyIntfStatus>": 0x10D}


def crc32c(data):
    crc = 0xFFFFFFFF
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0x82F63B78 if crc & 1 else crc >> 1
    return crc ^ 0xFFFFFFFF


def frame(entity, attr, payload, stated=False, tag=0, sequence=0, **header):
    """A frame as a writer makes it; `header` sets any of size_unstated, payload_size, reserved,
    opening and closing to another value, the checksum computed over the bytes as they are."""
    length = 24 + len(payload)
    size_unstated = header.get("size_unstated", 0 if stated else 1)
    payload_size = header.get("payload_size", len(payload) if stated else 0)
    checked = struct.pack(">IIIIIiBIIB", length, length ^ 0xFFFFFFFF, sequence, entity, 0, attr,
                          size_unstated, payload_size, tag, header.get("reserved", 0))
    checked += bytes([header.get("opening", 1)]) + payload + bytes([header.get("closing", 3)])
    return struct.pack(">I", MARKER) + checked + struct.pack(">I", crc32c(checked))


def in_step(frames):
    """The frames numbered 0, 1, 2, ... as one writer numbers its own."""
    out, at, sequence = bytearray(), 0, 0
    while at < len(frames):
        length = struct.unpack_from(">I", frames, at + 4)[0]
        size = 16 + length + 4
        one = bytearray(frames[at:at + size])
        struct.pack_into(">I", one, 12, sequence)
        struct.pack_into(">I", one, size - 4, crc32c(bytes(one[4:size - 4])))
        out += one
        at, sequence = at + size, sequence + 1
    return bytes(out)


def string(text):
    return struct.pack(">I", len(text)) + text


def piece(total, offset, text):
    return struct.pack(">III", total, offset, len(text)) + text


# The subjects with attribute tables: each one's header and the entity identifier the target
# mounts its adapter under.
SUBJECTS = (("src/platform/PhyConfig.h", 3), ("src/model/Phy88E1680ChipConfig.h", 9),
            ("src/model/Phy88E1680CoreConfig.h", 11), ("src/model/Phy88E1680PortStatus.h", 17))
# The subjects with collections, under their identifiers, with their headers.
CHIP, CORE, CHIP_DIR, PORT_DIR, PORT_STATUS = 9, 11, 13, 15, 17
OWNERS = ((CHIP, "src/model/Phy88E1680ChipConfig.h"), (CORE, "src/model/Phy88E1680CoreConfig.h"),
          (CHIP_DIR, "src/model/Phy88E1680ChipConfigDir.h"),
          (PORT_DIR, "src/model/Phy88E1680PortConfigDir.h"),
          (PORT_STATUS, "src/model/Phy88E1680PortStatus.h"))


def attributes(header):
    """(id, name, type) of every mutable row of a header's attribute table (constants are the
    constructor's arguments, not records)."""
    text = (root / header).read_text()
    # A row's type may start on the next line, after the macro's line continuation.
    row = r"\b(?:X|STRING|VALUE|MADE)\((\d+),\s*(\w+),\s*\w+,[\s\\]*((?:[^,<]|<[^>]*>)+),"
    rows = re.findall(row, text)
    return [(int(i), name, kind.strip()) for i, name, kind in rows]


def collections(header):
    """name -> id of a header's collections: its AttrId constants and its MAP rows."""
    text = (root / header).read_text()
    found = re.findall(r"static constexpr Nax::AttributeId (\w+) = (\d+);", text)
    found += [(name, i) for i, name in re.findall(r"\bMAP\((\d+),\s*(\w+),", text)]
    return {name: int(i) for name, i in found}


def member_id(n):
    """The identifier a member-creation record gives its member: word0 (odd), word1."""
    return struct.pack(">II", 0x2001 + 2 * n, 0)


def collection_seeds(ids):
    """The records of each collection, well formed: (seed name, frames)."""
    chip, core = ids[CHIP], ids[CORE]
    chips, ports, skew = ids[CHIP_DIR]["chipConfig"], ids[PORT_DIR]["phyConfig"], ids[PORT_STATUS]["pairSkew"]
    cores, access = chip["coreConfig"], core["yoliDesc"]
    members = {
        "member-chip": frame(CHIP_DIR, chips, string(b"c0") + b"\x02" + member_id(0), tag=MEMBER_TAG),
        "member-core": frame(CHIP, cores, string(b"k0") + member_id(1), tag=MEMBER_TAG),
        "member-access": frame(CORE, access, string(b"m0") + b"\x01\x02\x03" + member_id(2),
                               tag=MEMBER_TAG),
        "member-port": frame(PORT_DIR, ports, string(b"p1") + struct.pack(">Q", 0) + string(b"api")
                             + string(b"1.0") + b"\x01" + member_id(3), tag=MEMBER_TAG),
        "member-access-range": frame(CORE, access, string(b"m1") + b"\x80\x02\x20" + member_id(4),
                                     tag=MEMBER_TAG),
    }
    references = {  # the port configuration (3) and the port status the target mounts
        "reference-port": frame(CORE, core["phyConfig"], struct.pack(">Q", 3)),
        "reference-status": frame(CORE, core["phyStatus"], struct.pack(">Q", PORT_STATUS)),
        "entry-skew": frame(PORT_STATUS, skew, struct.pack(">Bb", 1, -2), stated=True),
    }
    deletions = {
        "deletion-core": frame(CHIP, -cores, string(b"k0")),
        "deletion-reference": frame(CORE, -core["phyConfig"], b"\x00"),
        "deletion-skew": frame(PORT_STATUS, -skew, b"\x01", stated=True),
    }
    sync = (frame(CHIP_DIR, chips, struct.pack(">BI", 0, 0), tag=MARKER_TAG)
            + members["member-chip"] + frame(CHIP_DIR, chips, struct.pack(">BI", 2, 0), tag=MARKER_TAG))
    compound = frame(CHIP, COMPOUND, struct.pack(">HHiI", 8, 0, cores, 0) + string(b"k1") + member_id(5))
    return {**members, **references, **deletions, "synchronisation": sync, "compound-member": compound}


def type_names():
    text = (root / "src/model/Load.cpp").read_text()
    block = re.search(r"sectionNames\[\] = \{(.*?)\};", text, re.S).group(1)
    return re.findall(r'"([^"]+)"', block)


# The status value types, field by field (struct formats).
FIELDS = {"Hardware::PhyStatus::PcsLinkStatus": ">??I", "Orv::ConditionOrChangedStat": ">?Id",
          "Orv::CountOrChangedStat": ">QId"}
SAMPLES = {">??I": (True, False, 3), ">?Id": (True, 2, 1.5), ">QId": (7, 2, 1.5)}


def value(kind, own):
    """A payload of the right kind for an attribute of type `kind`, and whether it states its size."""
    if kind in ("bool", "unsigned char"):
        return b"\x01", True
    if kind in ("double", "Units::Celsius"):
        return struct.pack(">d", 2.5), False
    if kind == "Nax::String8":
        return piece(4, 0, b"88E1"), False
    if kind.startswith("Nax::Ptr<"):
        return struct.pack(">Q", KNOWN.get(kind, 0x101)), False
    if kind == "Dulo::IntfId":  # the name, then the override entity's identifier on the peer's side
        return string(b"eth1") + struct.pack(">II", 0x43, 0), False
    if kind in FIELDS:
        return struct.pack(FIELDS[kind], *SAMPLES[FIELDS[kind]]), False
    return struct.pack(">I", 1), False  # unsigned int, enumerations


def raw_seeds(tables, names, ids):
    seeds = collection_seeds(ids)
    for entity, attrs in tables:
        for i, name, kind in attrs:
            payload, stated = value(kind, i)
            seeds["attr-%d-%d-%s" % (entity, i, name)] = frame(entity, i, payload, stated)
    intf = next(i for _, attrs in tables for i, _, kind in attrs if kind == "Dulo::IntfId")
    seeds["compound"] = (frame(3, COMPOUND, struct.pack(">HHiiI", 12, 0, 100, intf, 0) + string(b"eth7"))
                         + frame(3, -COMPOUND, struct.pack(">HHi", 8, 0, -intf))
                         + frame(3, COMPOUND, struct.pack(">HHiI", 8, 0, 7, 0)))
    seeds["syncmode"] = b"".join(frame(e, SYNC_MODE, struct.pack(">I", m)) for e, m in ((3, 2), (5, 1), (7, 2)))
    seeds["markers"] = b"".join(frame(3, 258, struct.pack(">BI", t, 1), tag=MARKER_TAG) for t in (0, 1, 2))
    for n in names:
        short = n.split("::")[-1]
        seeds["creation-" + short] = frame(1, CREATION, b"\xfe\x01" + string(n.encode())
                                           + b"\xfe\x03" + string(b"made") + b"\xfe\x04"
                                           + struct.pack(">II", 0x41, 0))
    # A port status's arguments: its name, its interface status (a known entity), its port.
    seeds["creation-Phy88E1680PortStatus"] = frame(
        1, CREATION, b"\xfe\x01" + string(b"Hardware::Alaska::Phy88E1680PortStatus") + b"\xfe\x03"
        + string(b"made") + struct.pack(">QB", KNOWN["Nax::Ptr<Interface::EthPhyIntfStatus>"], 1)
        + b"\xfe\x04" + struct.pack(">II", 0x45, 0))
    seeds.update(malformed_seeds())
    out = {name: b"\x01" + in_step(data) for name, data in seeds.items()}
    # Bytes before the frame: the input finds it by its marker, and passes over it whole.
    out["malformed-after-damage"] = b"\x01" + b"\xd1\x5e" + in_step(seeds["malformed-reserved"])
    return out


def malformed_seeds():
    """Frames that check but whose header does not, each between two that are well formed: the
    input refuses it and takes the next one."""
    good = frame(3, 263, b"\x01", stated=True)
    faults = {"sizeUnstated": {"size_unstated": 2}, "payloadSize": {"payload_size": 7},
              "payloadSize-unstated": {"stated": False, "payload_size": 1},
              "reserved": {"reserved": 1}, "opening": {"opening": 0}, "closing": {"closing": 1}}
    seeds = {}
    for name, fault in faults.items():
        stated = fault.pop("stated", True)
        seeds["malformed-" + name] = good + frame(3, 263, b"\x01", stated=stated, **fault) + good
    return seeds


def structured_seeds():
    """Short ones: libFuzzer makes no input longer than the longest seed until the coverage stops
    growing (its length control), and a structured input's cost grows with its length."""
    rng = random.Random(1680)
    return {"structured-%d" % n: b"\x00" + bytes(rng.randrange(256) for _ in range(size))
            for n, size in enumerate((16, 24, 32, 48, 64, 96, 128))}


def dictionary(tables, names, ids):
    words = {"marker": struct.pack(">I", MARKER), "markerTag": struct.pack(">I", MARKER_TAG),
             "memberTag": struct.pack(">I", MEMBER_TAG),
             "compound": struct.pack(">i", COMPOUND), "compoundNeg": struct.pack(">i", -COMPOUND),
             "syncMode": struct.pack(">i", SYNC_MODE), "creation": struct.pack(">i", CREATION),
             "tokens": b"\x01\x03", "sections": b"\xfe\x01", "known": struct.pack(">Q", 0x101)}
    for _, attrs in tables:
        for i, name, _ in attrs:
            words["attr_%d_%s" % (i, name)] = struct.pack(">i", i)
            words["attrNeg_%d_%s" % (i, name)] = struct.pack(">i", -i)
    for owned in ids.values():
        for name, i in owned.items():
            words["collection_%d_%s" % (i, name)] = struct.pack(">i", i)
            words["collectionNeg_%d_%s" % (i, name)] = struct.pack(">i", -i)
    for n in names:
        words["type_" + n.split("::")[-1]] = n.encode()
    lines = ["# Made by fuzz/seeds.py from the attribute and type tables."]
    for key, data in words.items():
        lines.append('%s="%s"' % (key, "".join("\\x%02x" % b for b in data)))
    return "\n".join(lines) + "\n"


def main():
    tables, names = [(entity, attributes(header)) for header, entity in SUBJECTS], type_names()
    ids = {entity: collections(header) for entity, header in OWNERS}
    assert all(attrs for _, attrs in tables) and all(ids.values()) and names, "tables not found"
    out = fuzz / "corpus"
    out.mkdir(exist_ok=True)
    for old in out.iterdir():
        old.unlink()
    for name, data in {**raw_seeds(tables, names, ids), **structured_seeds()}.items():
        (out / name).write_bytes(data)
    (fuzz / "ReaderFuzz.dict").write_text(dictionary(tables, names, ids))


main()
