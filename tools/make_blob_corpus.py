#!/usr/bin/env python3
"""Writes the state-blob corpus in tests/fixtures/blobs: trees the plug-in must read (valid-*) and
hostile or broken bytes it must refuse (bad-*). The fuzzer starts from the same files."""

import itertools
import math
import struct
import sys
from pathlib import Path

PARAMETERS = [  # id, default, a value away from the default
    ("knob13", 0.0, 3.5), ("knob14", 0.0, -2.0), ("knob15", 100.0, 40.0), ("knob1", 50.0, 120.0),
    ("knob2", 100.0, 400.0), ("knob3", 1000.0, 2500.0), ("knob4", 8000.0, 12000.0), ("knob5", 0.0, 3.5),
    ("knob6", 0.0, -4.0), ("knob7", 0.0, 6.0), ("knob8", 0.0, -1.5), ("knob9", 0.1, 0.7),
    ("knob10", 0.1, 1.2), ("knob11", 0.1, 1.9), ("knob12", 30.0, 55.0), ("knob16", 1.0, 1.6),
    ("poweR power", 1.0, 0.0), ("driveType power", 0.0, 1.0), ("prePost power", 1.0, 0.0),
    ("dswitcH power", 0.0, 1.0), ("lcutswitcH power", 0.0, 1.0), ("lswitcH power", 1.0, 0.0),
    ("mswitcH power", 1.0, 0.0), ("hswitcH power", 1.0, 0.0), ("aswitcH power", 1.0, 0.0), ("os", 0.0, 2.0),
]


def number(value):
    """A count or size as the framework's writer encodes it."""
    magnitude = abs(value)
    digits = b""
    while magnitude > 0:
        digits += bytes([magnitude & 0xFF])
        magnitude >>= 8
    return bytes([len(digits) | (0x80 if value < 0 else 0)]) + digits


def text(s):
    """Text or raw bytes, zero-terminated. Python's codec refuses lone surrogates, so they are passed through."""
    return (s if isinstance(s, bytes) else s.encode("utf-8", "surrogatepass")) + b"\0"


def var(value):
    if value is None:
        return number(0)
    if isinstance(value, bool):
        return number(1) + bytes([2 if value else 3])
    if isinstance(value, int):
        return number(5) + b"\x01" + struct.pack("<i", value)
    if isinstance(value, float):
        return number(9) + b"\x04" + struct.pack("<d", value)
    if isinstance(value, str):
        payload = text(value)
        return number(len(payload) + 1) + b"\x05" + payload
    if isinstance(value, Text):
        payload = text(value.raw)
        return number(len(payload) + 1) + b"\x05" + payload
    if isinstance(value, bytes):
        return number(len(value) + 1) + b"\x08" + value
    if isinstance(value, list):
        payload = number(len(value)) + b"".join(var(v) for v in value)
        return number(len(payload) + 1) + b"\x07" + payload
    raise TypeError(value)


class Text:
    """A string value given as the bytes that the framework's writer would store."""

    def __init__(self, raw):
        self.raw = raw


# The reader's limits (engine/StateBlobReader.h). The plug-in's own names count as present in every blob:
# the type "PARAM" and the properties "id", "value", "Current_Selected_Preset", "Preset_Has_Been_Modified".
MAX_DISTINCT_NAMES = 16384
MAX_PROPERTIES_PER_TREE = 1024
OWN_NAMES = 5
OWN_PROPERTY_NAMES = 4


def short_names(count):
    """Different names of one or two letters, then three, none of them a name the plug-in uses."""
    letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
    names = []
    length = 1
    while len(names) < count:
        names += ["".join(p) for p in itertools.product(letters, repeat=length) if "".join(p) != "id"]
        length += 1
    return names[:count]


def tree(node_type, properties=(), children=()):
    out = text(node_type) + number(len(properties))
    for name, value in properties:
        out += text(name) + var(value)
    out += number(len(children))
    for child in children:
        out += child
    return out


def param(parameter_id, value=None):
    properties = [("id", parameter_id)]
    if value is not None:
        properties.append(("value", value))
    return tree("PARAM", properties)


def as_float(value):
    """Parameter values are floats inside the plug-in and stored widened to double."""
    if not isinstance(value, float) or not math.isfinite(value) or abs(value) > 3.0e38:
        return value
    return struct.unpack("<f", struct.pack("<f", value))[0]


def state(values, name="Default", modified=False, node_type="Viviruz3"):
    children = [param(pid, as_float(values.get(pid))) for pid, _, _ in sorted(PARAMETERS)]
    return tree(node_type, [("Current_Selected_Preset", name), ("Preset_Has_Been_Modified", modified)], children)


def nested(levels):
    out = b""
    for _ in range(levels - 1):
        out += text("n") + number(0) + number(1)
    return out + text("n") + number(0) + number(0)


def nested_arrays(levels):
    inner = number(2) + b"\x07" + number(0)
    for _ in range(levels - 1):
        payload = number(1) + inner
        inner = number(len(payload) + 1) + b"\x07" + payload
    return inner


def with_property(value_bytes):
    return text("Viviruz3") + number(1) + text("p") + value_bytes + number(0)


def corpus():
    defaults = {pid: default for pid, default, _ in PARAMETERS}
    edited = {pid: other for pid, _, other in PARAMETERS}
    default_state = state(defaults)
    huge = b"\x04\xff\xff\xff\x7f"

    return {
        "valid-default-state.bin": default_state,
        "valid-edited-state.bin": state(edited, "Warm Bus", True),
        "valid-ids-only.bin": state({}),
        "valid-foreign-root.bin": tree("SomethingElse", [], [param("knob5", 3.5)]),
        "valid-no-preset-properties.bin": tree("Viviruz3", [], [param("knob16", 1.5)]),
        "valid-every-value-kind.bin": tree("Viviruz3", [
            ("void", None), ("int", -12), ("bool", True), ("double", 0.25), ("string", "Caf\u00e9 \u20ac"),
            ("binary", b"\x00\x01\x02"), ("array", [1, "two", [3.0, None], b"\xff"]),
        ], [param("knob2", 300.0)]),
        "valid-unknown-value-kind.bin": with_property(number(4) + b"\x2a\x01\x02\x03"),
        "valid-trailing-bytes.bin": default_state + b"\xff\x04\xff\xff",
        # What the framework writes for file names holding a lone surrogate, bytes FF BF BF BF or a value
        # past U+10FFFF: every character it decodes, in its shortest form.
        "valid-awkward-names.bin": tree(b"Viviruz3\xed\xa0\x80", [
            ("Current_Selected_Preset", Text(b"\xed\xa0\x80 \xff\xbf\xbf\xbf \xf4\x90\x80\x80 \x0f")),
            ("Preset_Has_Been_Modified", False), (b"p\xed\xbf\xbf", Text(b"")),
        ], [param(pid, as_float(default)) for pid, default, _ in sorted(PARAMETERS)]
           + [tree(b"\xf7\xbf\xbf\xbf", [("id", Text(b"\xed\xb0\x80"))])]),
        "valid-many-parameter-children.bin": tree("Viviruz3", [], [
            param(PARAMETERS[i % len(PARAMETERS)][0], as_float(PARAMETERS[i % len(PARAMETERS)][2])) for i in range(1500)]),
        "valid-properties-at-the-limit.bin": tree("Viviruz3", [
            (name, None) for name in short_names(MAX_PROPERTIES_PER_TREE - OWN_PROPERTY_NAMES)]),

        "bad-empty.bin": b"",
        "bad-zero-length-type.bin": b"\0\0\0",
        "bad-type-without-terminator.bin": b"Viviruz3",
        "bad-truncated-state.bin": default_state[: len(default_state) // 2],
        "bad-huge-property-count.bin": text("Viviruz3") + huge + text("p") + number(0),
        "bad-huge-child-count.bin": text("Viviruz3") + number(0) + huge + nested(1),
        "bad-negative-child-count.bin": text("Viviruz3") + number(0) + number(-3),
        "bad-count-of-five-bytes.bin": text("Viviruz3") + b"\x05\x01\x00\x00\x00\x00" + number(0),
        "bad-deep-nesting.bin": nested(2000),
        "bad-deep-arrays.bin": with_property(nested_arrays(200)),
        "bad-huge-binary.bin": with_property(huge + b"\x08\x01\x02\x03"),
        "bad-huge-string.bin": with_property(huge + b"\x05abc\0"),
        "bad-huge-array-count.bin": with_property(number(6) + b"\x07" + huge),
        "bad-invalid-utf8-name.bin": b"V\xc3\x28\0" + number(0) + number(0),
        "bad-empty-property-name.bin": text("Viviruz3") + number(1) + b"\0" + var(1) + number(0),
        "bad-nan-value.bin": state({**defaults, "knob5": math.nan}),
        "bad-nan-text-value.bin": state({**defaults, "knob6": "nan"}),
        "bad-infinite-value.bin": state({**defaults, "knob7": 1.0e300}),
        "bad-nan-value-in-other-child.bin": tree("Viviruz3", [], [tree("PARAU", [("id", "knob6"), ("value", "nan")])]),
        "bad-too-many-names.bin": text("Viviruz3") + number(5000)
            + b"".join(text("p%d" % i) + number(0) for i in range(5000)) + number(0),
        "bad-too-many-distinct-names.bin": tree("Viviruz3", [], [
            tree(name) for name in short_names(MAX_DISTINCT_NAMES + 1 - OWN_NAMES - 1)]),
        "bad-too-many-properties-on-one-tree.bin": tree("Viviruz3", [
            (name, None) for name in short_names(MAX_PROPERTIES_PER_TREE - OWN_PROPERTY_NAMES + 1)]),
        "bad-repeated-property-name.bin": tree("Viviruz3", [("p", b""), ("p", b"")]),
        "bad-cut-short-text.bin": state(defaults, Text(b"Warm \xe2\x82")),
        "bad-overlong-text.bin": state(defaults, Text(b"Warm \xc0\xa0Bus")),
    }


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "tests/fixtures/blobs"
    folder.mkdir(parents=True, exist_ok=True)
    for name, content in corpus().items():
        (folder / name).write_bytes(content)


if __name__ == "__main__":
    main()
