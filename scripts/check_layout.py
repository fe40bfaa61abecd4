#!/usr/bin/env python3
"""Checks that a lower subsystem's public headers never include a higher subsystem's headers."""
import pathlib
import re
import sys

# Subsystem number of each area folder (see the style guide's layout table).
AREAS = {
    "simple-api": 1, "context": 1, "runtime": 1, "events": 1, "utils": 1, "memory": 1, "exceptions": 1,
    "items": 2, "schema": 2,
    "ast": 3, "operators": 3, "axis": 3,
    "functions": 4, "lexer": 5, "parser": 5, "optimizer": 6,
    "fastxdm": 7, "xerces": 7, "update": 8,
    "dom-api": 9, "xqc": 9, "fulltext": 10, "debug": 11, "harness": 12,
}
# Classes that the design places in a folder of a neighbouring subsystem.
EXCEPTIONS = {
    ("context/impl/ItemFactoryImpl.hpp", "items"),  # the design puts the item factory in context/impl
}
INCLUDE = re.compile(r'^\s*#\s*include\s*<vantor/([^/>]+)/')


def area_of(rel):
    return rel.split("/")[0]


def main(root):
    include_root = pathlib.Path(root) / "include" / "vantor"
    failures = []
    for header in sorted(include_root.rglob("*.hpp")):
        rel = header.relative_to(include_root).as_posix()
        if "/" not in rel:
            continue  # the umbrella header includes everything
        own = AREAS.get(area_of(rel))
        if own is None:
            failures.append(f"{rel}: folder is not a known area")
            continue
        for number, line in enumerate(header.read_text().splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = AREAS.get(m.group(1))
            if target is None:
                failures.append(f"{rel}:{number}: includes unknown area {m.group(1)}")
            elif target > own and (rel, m.group(1)) not in EXCEPTIONS:
                failures.append(f"{rel}:{number}: subsystem {own} includes subsystem {target} ({m.group(1)})")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
