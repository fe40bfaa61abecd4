#!/usr/bin/env python3
"""Writes the query of every case of the query-test files as a seed of the query fuzzer.

Usage: xqt_corpus.py QUERY_DIR OUT_DIR
Each seed is one mode byte (the fuzzer's: language bits from the case's `language` line, UTF-8 text)
followed by the query in UTF-8. Cases with a `plan` line are seeds too.
"""
import hashlib
import pathlib
import sys

LANGUAGE_BITS = {"xpath": 0x01, "fulltext": 0x02, "update": 0x04, "extensions": 0x08, "3.0": 0x20}
DIRECTIVES = ("context ", "bind ", "language ")


def mode_byte(words):
    bits = 0
    for word in words:
        bits |= LANGUAGE_BITS.get(word, 0)
    # Bits 1 to 4 carry 0x01 to 0x08, bit 5 the 3.0 level.
    return ((bits & 0x0f) << 1) | (0x20 if bits & 0x20 else 0)


def cases(path):
    query, words, state = [], [], "outside"
    for line in path.read_text(encoding="utf-8").splitlines():
        if line.startswith("case "):
            query, words, state = [], [], "directives"
        elif state == "directives" and (line.startswith(DIRECTIVES) or line in ("plan", "") or line.startswith("#")):
            if line.startswith("language "):
                words = line.split()[1:]
        elif state in ("directives", "query"):
            if line.rstrip() == "----":
                yield mode_byte(words), "\n".join(query)
                state = "expected"
            else:
                query.append(line)
                state = "query"


def main(source, target):
    target = pathlib.Path(target)
    target.mkdir(parents=True, exist_ok=True)
    count = 0
    for path in sorted(pathlib.Path(source).rglob("*.xqt")):
        for mode, query in cases(path):
            seed = bytes([mode]) + query.encode("utf-8")
            (target / hashlib.sha1(seed).hexdigest()).write_bytes(seed)
            count += 1
    print(f"{count} seeds written to {target}")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
