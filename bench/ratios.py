#!/usr/bin/env python3
"""Prints a table of ratios (this library / reference) from the benchmarks' JSON output, then
the record path's goals, each with whether this run meets it.

    bench/ratios.py RESULT.json...

Each row pairs one of this library's benchmarks with its reference, by the median of the
repetitions; per-member rows divide by the members of the row ("items" counter). Allocations are
the "allocs" counter: per operation, or per member. A goal that this run misses does not change
the exit status; a benchmark that failed does.
"""
import json
import re
import sys

SIZES = [100, 1000, 10000, 100000]

# (what, this library's benchmark, reference, reference benchmark)
ROWS = [
    ("`transmitPauseEnabledIs(bool)`, changed, no reactor", "transmitPauseEnabledIsChanged",
     "plain store of the bool", "plainBoolStore"),
    ("`linkStatusIs(...)`, changed, no reactor", "linkStatusIsChanged",
     "compare-and-store of a `PcsLinkStatus`", "plainCompareAndStore"),
    ("`linkStatusIs(...)`, changed, no reactor", "linkStatusIsChanged",
     "plain store of a `PcsLinkStatus`", "plainLinkStatusStore"),
    ("`linkStatusIs(...)`, same value", "linkStatusIsSameValue",
     "compare of a `PcsLinkStatus`", "plainCompareSame"),
]
for n in (1, 8, 64):
    reactors = "1 reactor" if n == 1 else f"{n} reactors"
    slots = "1 slot" if n == 1 else f"{n} slots"
    ROWS += [
        (f"`linkStatusIs(...)`, change to {reactors}", f"linkStatusIsToReactors/{n}",
         f"Boost.Signals2 emit, {slots}", f"signalEmit/{n}"),
        (f"`linkStatusIs(...)`, change to {reactors}", f"linkStatusIsToReactors/{n}",
         f"`std::function` loop, {n}", f"functionLoop/{n}"),
    ]
SERIALIZE = "protobuf `SerializeToArray` {entity id, attribute id, bool}"
FRAMED = "the same with a length prefix and a CRC-32C"
PARSE = "protobuf `ParseFromArray` of the same, a hash lookup, compare-and-store"
WRITER, ADAPTER, READ = (
    "one bool change as a record (writer alone)",
    "one bool change through an attached adapter (mutator, dispatch, gates, writer)",
    "a peer reads and applies one bool record (input, demuxer, adapter)")
ROWS += [
    (WRITER, "recordWriterAlone", SERIALIZE, "protobufSerializeToArray"),
    (WRITER, "recordWriterAlone", FRAMED, "protobufFramed"),
    (ADAPTER, "recordThroughAdapter", SERIALIZE, "protobufSerializeToArray"),
    (ADAPTER, "recordThroughAdapter",
     "compare-and-store, a version count, the message with a length prefix and a CRC-32C",
     "protobufMutatorFramed"),
    (READ, "peerReadAndApply", PARSE, "protobufParseAndApply"),
    (READ, "peerReadAndApply", "the same with the length and CRC-32C checked, a version count",
     "protobufFramedParseAndApply"),
    ("generic get by attribute identifier", "genericGet", "the direct accessor", "directGet"),
    ("generic get by attribute identifier", "genericGet", "protobuf `Reflection::GetBool`",
     "protobufReflectionGetBool"),
    ("generic set by attribute identifier, changed", "genericSet", "the direct mutator",
     "directSet"),
    ("add a member whose reference has no identifier on the output yet", "memberAddUnidentified",
     "add a member that has one (its record written)", "memberAddIdentified"),
]

# (what, this library's benchmark, reference, reference benchmark), per member at every size.
SCALED = [
    ("empty a directory (`phyStatusDelAll`), per member", "directoryDelAll",
     "`std::unordered_map` erase by key, per member", "mapEraseByKey"),
    ("destroy a directory, per member", "directoryDestroy",
     "`std::unordered_map` erase by key, per member", "mapEraseByKey"),
    ("name-keyed lookup (`phyStatus(name)`)", "directoryLookup",
     "`std::unordered_map::find`", "mapFind"),
    ("full synchronisation of a port-configuration directory, per member",
     "portDirectoryFullSync", "protobuf walk of a hash map, each entry framed",
     "protobufWalkSerialize"),
    ("full synchronisation of a chip directory, per member", "chipDirectoryFullSync",
     "protobuf walk of a hash map, each entry framed", "protobufWalkSerialize"),
]

# The record path's goals, one row each: (what, this library's benchmark, reference, reference
# benchmark, the highest ratio met, whether the row must not allocate). A ratio is time per
# operation over the reference's; on a "growth" row it is the time per member at 10^5 members
# over that at 10^3, for this library, with the reference's own growth shown beside it.
GOALS = [
    (READ, "peerReadAndApply", PARSE, "protobufParseAndApply", 1.5, False),
    (WRITER, "recordWriterAlone", SERIALIZE, "protobufSerializeToArray", 0.5, False),
    (ADAPTER, "recordThroughAdapter", SERIALIZE, "protobufSerializeToArray", 1.0, False),
    ("a change to 8 reactors", "linkStatusIsToReactors/8", "Boost.Signals2 emit, 8 slots",
     "signalEmit/8", 0.2, True),
    ("a change to 64 reactors", "linkStatusIsToReactors/64", "Boost.Signals2 emit, 64 slots",
     "signalEmit/64", 0.2, True),
    ("generic get by attribute identifier", "genericGet", "protobuf `Reflection::GetBool`",
     "protobufReflectionGetBool", 1.5, False),
    ("growth: full synchronisation per member, 10^5 / 10^3, port-configuration directory",
     "portDirectoryFullSync", "protobuf walk of a hash map, each entry framed",
     "protobufWalkSerialize", 2.0, False),
]
GROWTH_FROM, GROWTH_TO = 1000, 100000


def key_of(run_name):
    """The benchmark's name and arguments, without options such as min_time."""
    return "/".join(p for p in run_name.split("/") if not re.match(r"[a-z_]+:", p))


def load(paths):
    medians, errors = {}, {}
    for path in paths:
        with open(path) as f:
            data = json.load(f)
        for b in data["benchmarks"]:
            key = key_of(b.get("run_name", b["name"]))
            if b.get("error_occurred"):
                errors[key] = b.get("error_message", "failed")
            elif b.get("aggregate_name") == "median":
                medians[key] = b
    return medians, errors


def per_op(b):
    """Nanoseconds and allocations per operation (per member on a scaling row)."""
    scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
    items = b.get("items", 1) or 1
    return b["real_time"] * scale / items, b.get("allocs", 0.0)


def time_text(ns):
    if ns < 1e3:
        return f"{ns:.3g} ns"
    if ns < 1e6:
        return f"{ns / 1e3:.3g} us"
    return f"{ns / 1e6:.3g} ms"


def allocs_text(a):
    return f"{a:.3g}"


class Table:
    def __init__(self, medians, errors):
        self.medians, self.errors = medians, errors
        self.lines = [
            "| what | reference | reference time | this library | ratio "
            "| allocations (this library / reference) | per member from 10^2 "
            "(this library / reference) |",
            "|---|---|---|---|---|---|---|",
        ]

    def measured(self, key):
        if key in self.medians:
            return per_op(self.medians[key])
        return None

    def missing(self, key):
        return f"failed: {self.errors[key]}" if key in self.errors else "not run"

    def row(self, what, ours, ref_what, ref, growth=""):
        o, r = self.measured(ours), self.measured(ref)
        o_text = time_text(o[0]) if o else self.missing(ours)
        r_text = time_text(r[0]) if r else self.missing(ref)
        ratio = f"{o[0] / r[0]:.2f}x" if o and r else "—"
        allocs = f"{allocs_text(o[1]) if o else '—'} / {allocs_text(r[1]) if r else '—'}"
        self.lines.append(
            f"| {what} | {ref_what} | {r_text} | {o_text} | {ratio} | {allocs} | {growth} |")

    def growth_between(self, name, first_size, size):
        """Time per member at `size` over that at `first_size`; None unless both ran."""
        first, now = self.measured(f"{name}/{first_size}"), self.measured(f"{name}/{size}")
        return now[0] / first[0] if first and now else None

    def growth(self, name, size):
        g = self.growth_between(name, SIZES[0], size)
        return f"{g:.2f}x" if g is not None else "—"


def goal_measure(table, what, ours, ref):
    """What a goal row measured: (ratio or None, its text, this library's allocations or None)."""
    if what.startswith("growth:"):
        o = table.growth_between(ours, GROWTH_FROM, GROWTH_TO)
        r = table.growth_between(ref, GROWTH_FROM, GROWTH_TO)
        text = f"{o:.2f}x" if o is not None else "—"
        if o is not None and r is not None:
            text += f" (reference grows {r:.2f}x)"
        largest = table.measured(f"{ours}/{GROWTH_TO}")
        return o, text, largest[1] if largest else None
    o, r = table.measured(ours), table.measured(ref)
    ratio = o[0] / r[0] if o and r else None
    return ratio, f"{ratio:.2f}x" if ratio is not None else "—", o[1] if o else None


def goal_table(table):
    """The goals' rows: the measured ratio (or growth), the goal, and whether it is met."""
    lines = [
        "| goal row | reference | this library / reference | goal | allocations (this library) "
        "| met |",
        "|---|---|---|---|---|---|",
    ]
    for what, ours, ref_what, ref, limit, no_alloc in GOALS:
        ratio, shown, allocs = goal_measure(table, what, ours, ref)
        goal = f"≤ {limit:g}x" + (", no allocation" if no_alloc else "")
        if ratio is None:
            met = "not measured"
        else:
            met = "yes" if ratio <= limit and (not no_alloc or allocs == 0) else "no"
        alloc_text = allocs_text(allocs) if allocs is not None else "—"
        lines.append(f"| {what.removeprefix('growth: ')} | {ref_what} | {shown} | {goal} "
                     f"| {alloc_text} | {met} |")
    return lines


def main(paths):
    medians, errors = load(paths)
    table = Table(medians, errors)
    for what, ours, ref_what, ref in ROWS:
        table.row(what, ours, ref_what, ref)
    for what, ours, ref_what, ref in SCALED:
        for size in SIZES:
            growth = f"{table.growth(ours, size)} / {table.growth(ref, size)}"
            exponent = len(str(size)) - 1
            table.row(f"{what}, 10^{exponent}", f"{ours}/{size}", ref_what, f"{ref}/{size}",
                      growth)
    print("\n".join(table.lines))
    print()
    print("\n".join(goal_table(table)))
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
