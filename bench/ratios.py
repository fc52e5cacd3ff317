#!/usr/bin/env python3
"""Prints one table of ratios (this library / reference) from the benchmarks' JSON output.

    bench/ratios.py RESULT.json...

Each row pairs one of this library's benchmarks with its reference, by the median of the
repetitions; per-member rows divide by the members of the row ("items" counter). Allocations are
the "allocs" counter: per operation, or per member.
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
ROWS += [
    ("one bool change as a record (writer alone)", "recordWriterAlone",
     "protobuf `SerializeToArray` {entity id, attribute id, bool}", "protobufSerializeToArray"),
    ("one bool change through an attached adapter (mutator, dispatch, gates, writer)",
     "recordThroughAdapter",
     "protobuf `SerializeToArray` {entity id, attribute id, bool}", "protobufSerializeToArray"),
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
]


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

    def growth(self, name, size):
        first, now = self.measured(f"{name}/{SIZES[0]}"), self.measured(f"{name}/{size}")
        return f"{now[0] / first[0]:.2f}x" if first and now else "—"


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
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
