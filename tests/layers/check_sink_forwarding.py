#!/usr/bin/env python3
"""Every wrapper of an event sink passes on every kind of event it does not handle itself.

The kinds of event are the virtual On... methods of platform::EventSink. The forwarding base
(input/forwarding_sink.h) must pass each one on to its target; any other class that wraps a sink
(it holds a target_) and derives from EventSink directly must say what it does with each one.
A method added to the sink and forgotten by a wrapper is named here.

Usage: check_sink_forwarding.py SRC_DIR
"""
import pathlib
import re
import sys


def class_bodies(text):
    """(name, bases, body) of each class in a source text."""
    for m in re.finditer(r"\bclass\s+(\w+)(?:\s+final)?\s*:\s*([^{;]+)\{", text):
        depth, i = 1, m.end()
        while depth and i < len(text):
            depth += {"{": 1, "}": -1}.get(text[i], 0)
            i += 1
        yield m.group(1), m.group(2), text[m.end():i - 1]


def main():
    src = pathlib.Path(sys.argv[1])
    platform_h = (src / "platform/platform.h").read_text()
    sink = next(body for name, _, body in class_bodies("class EventSink : x {" +
                platform_h.split("class EventSink {", 1)[1]) if name == "EventSink")
    kinds = re.findall(r"virtual\s+void\s+(On\w+)\s*\(", sink)
    if not kinds:
        print("no event kinds found in platform/platform.h")
        return 1
    faults = []
    base = (src / "input/forwarding_sink.h").read_text()
    for kind in kinds:
        if not re.search(r"void\s+%s\s*\([^)]*\)\s*override\s*\{\s*target_\.%s\(" % (kind, kind),
                         base):
            faults.append("input/forwarding_sink.h: %s is not passed on to the target" % kind)
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or path.name == "forwarding_sink.h":
            continue
        for name, bases, body in class_bodies(path.read_text(errors="replace")):
            if not re.search(r"\bEventSink\b", bases) or "target_" not in body:
                continue
            missing = [k for k in kinds if not re.search(r"\b%s\s*\(" % k, body)]
            if missing:
                faults.append("%s: %s wraps a sink but neither passes on nor handles %s "
                              "(derive it from ForwardingSink)" %
                              (path.relative_to(src), name, ", ".join(missing)))
    for f in faults:
        print(f)
    if faults:
        print("%d wrappers lose events" % len(faults))
        return 1
    print("%d kinds of event, every wrapper passes them on" % len(kinds))
    return 0


if __name__ == "__main__":
    sys.exit(main())
