#!/usr/bin/env python3
"""Writes the Unicode tables utf8proc lacks: word- and sentence-break classes, the Diacritic property
and the full (SpecialCasing) upper- and lower-case mappings, as one two-stage table.

Usage: gen_unicode_tables.py [--unicode-dir DIR] [--output-dir DIR] [--compare-with DIR]
With --compare-with, the written files are compared with the ones in DIR (exit 1 on a difference).
Exits 77 when the Unicode data directory is missing, so a test can report itself skipped.
"""
import argparse
import difflib
import pathlib
import re
import sys

SKIP = 77
OUTPUT = "UnicodeTables.cpp"
INPUTS = {
    "word": "auxiliary/WordBreakProperty.txt",
    "sentence": "auxiliary/SentenceBreakProperty.txt",
    "props": "PropList.txt",
    "casing": "SpecialCasing.txt",
}
BLOCK_BITS = 8
BLOCK = 1 << BLOCK_BITS
CODE_POINTS = 0x110000
NO_MAPPING = 0xFFFF
NO_MAPPING_NAME = "UNICODE_NO_MAPPING"

# The library's word-break classes are the 13 of Unicode 5.1. Later classes fold onto the nearest
# 5.1 class; those whose rules 5.1 does not have (regional indicators, word-joining spaces, quotation
# marks, emoji) become Other.
WORD_CLASSES = {
    "Other": "WB_OTHER", "CR": "WB_CR", "LF": "WB_LF", "Newline": "WB_NEWLINE",
    "Katakana": "WB_KATAKANA", "ALetter": "WB_ALETTER", "MidLetter": "WB_MIDLETTER",
    "MidNum": "WB_MIDNUM", "MidNumLet": "WB_MIDNUMLET", "Numeric": "WB_NUMERIC",
    "ExtendNumLet": "WB_EXTENDNUMLET", "Format": "WB_FORMAT", "Extend": "WB_EXTEND",
    "Hebrew_Letter": "WB_ALETTER", "Single_Quote": "WB_MIDNUMLET", "ZWJ": "WB_EXTEND",
    "WSegSpace": "WB_OTHER", "Regional_Indicator": "WB_OTHER", "Double_Quote": "WB_OTHER",
    "E_Base": "WB_OTHER", "E_Modifier": "WB_OTHER", "Glue_After_Zwj": "WB_OTHER", "E_Base_GAZ": "WB_OTHER",
}
SENTENCE_CLASSES = {
    "Other": "SB_OTHER", "CR": "SB_CR", "LF": "SB_LF", "Sep": "SB_SEP", "Sp": "SB_SP",
    "Lower": "SB_LOWER", "Upper": "SB_UPPER", "OLetter": "SB_OLETTER", "Numeric": "SB_NUMERIC",
    "ATerm": "SB_ATERM", "STerm": "SB_STERM", "Close": "SB_CLOSE", "SContinue": "SB_SCONTINUE",
    "Format": "SB_FORMAT", "Extend": "SB_EXTEND",
}

RANGE = re.compile(r"^([0-9A-F]{4,6})(?:\.\.([0-9A-F]{4,6}))?\s*;\s*([A-Za-z_]+)")


def data_lines(path):
    for line in path.read_text(encoding="utf-8").splitlines():
        line = line.split("#", 1)[0].strip()
        if line:
            yield line


def property_ranges(path):
    """(first, last, value) for each line of a property file."""
    for line in data_lines(path):
        m = RANGE.match(line)
        if not m:
            sys.exit(f"{path}: cannot read line: {line}")
        first = int(m.group(1), 16)
        yield first, int(m.group(2), 16) if m.group(2) else first, m.group(3)


def break_classes(path, names, default):
    classes = [default] * CODE_POINTS
    for first, last, value in property_ranges(path):
        if value not in names:
            sys.exit(f"{path}: break class {value} has no mapping")
        classes[first:last + 1] = [names[value]] * (last - first + 1)
    return classes


def diacritics(path):
    flags = [False] * CODE_POINTS
    for first, last, value in property_ranges(path):
        if value == "Diacritic":
            flags[first:last + 1] = [True] * (last - first + 1)
    return flags


def full_case_mappings(path):
    """Unconditional SpecialCasing entries: {code point: (lower, upper)}, None where it maps to itself."""
    mappings = {}
    for line in data_lines(path):
        fields = [f.strip() for f in line.split(";")]
        if len(fields) > 5 and fields[4]:
            continue  # conditional on context or language
        cp = int(fields[0], 16)
        lower, upper = ([int(c, 16) for c in fields[i].split()] for i in (1, 3))
        mappings[cp] = tuple(None if m == [cp] else m for m in (lower, upper))
    return mappings


class Sequences:
    """Shared table of mapping sequences, each stored as its length followed by its code points."""

    def __init__(self):
        self.sequences, self.index, self.size = [], {}, 0

    def add(self, seq):
        if seq is None:
            return None
        key = tuple(seq)
        if key not in self.index:
            self.index[key] = self.size
            self.sequences.append(key)
            self.size += 1 + len(key)
        return self.index[key]

    def rows(self):
        for seq in self.sequences:
            yield f"  {len(seq)}, " + ", ".join(f"0x{cp:04X}" for cp in seq) + ","


def build(unicode_dir):
    words = break_classes(unicode_dir / INPUTS["word"], WORD_CLASSES, "WB_OTHER")
    sentences = break_classes(unicode_dir / INPUTS["sentence"], SENTENCE_CLASSES, "SB_OTHER")
    diacritic = diacritics(unicode_dir / INPUTS["props"])
    casing = full_case_mappings(unicode_dir / INPUTS["casing"])
    sequences = Sequences()
    records, record_index, blocks, block_index, stage1 = [], {}, [], {}, []
    for start in range(0, CODE_POINTS, BLOCK):
        block = []
        for cp in range(start, start + BLOCK):
            lower, upper = casing.get(cp, (None, None))
            record = (words[cp], sentences[cp], diacritic[cp], sequences.add(upper), sequences.add(lower))
            if record not in record_index:
                record_index[record] = len(records)
                records.append(record)
            block.append(record_index[record])
        key = tuple(block)
        if key not in block_index:
            block_index[key] = len(blocks)
            blocks.append(block)
        stage1.append(block_index[key])
    if len(records) > 0x100 or len(blocks) > 0x100 or sequences.size >= NO_MAPPING:
        sys.exit("tables outgrow their index types (8-bit stages, 16-bit sequence indices)")
    return records, blocks, stage1, sequences


def number_rows(values, per_line=16):
    for i in range(0, len(values), per_line):
        yield "  " + ", ".join(str(v) for v in values[i:i + per_line]) + ","


def version_of(unicode_dir):
    first = (unicode_dir / INPUTS["casing"]).read_text(encoding="utf-8").splitlines()[0]
    m = re.search(r"-(\d+\.\d+\.\d+)\.txt", first)
    return m.group(1) if m else "unknown"


def render(unicode_dir):
    records, blocks, stage1, sequences = build(unicode_dir)
    inputs = ", ".join(INPUTS.values())
    out = [
        f"// Generated by scripts/gen_unicode_tables.py from {inputs} (Unicode {version_of(unicode_dir)});"
        " do not edit.",
        '#include "utils/UnicodeTables.hpp"',
        "",
        f"const UnicodeExtraProperty unicodeExtraProperties[{len(records)}] = {{",
    ]
    for word, sentence, diacritic, upper, lower in records:
        upper, lower = (NO_MAPPING_NAME if i is None else i for i in (upper, lower))
        out.append(f"  {{{word}, {sentence}, {'true' if diacritic else 'false'}, {upper}, {lower}}},")
    out += ["};", "", f"const uint8_t unicodeExtraStage1[{len(stage1)}] = {{"]
    out += number_rows(stage1)
    out += ["};", "", f"const uint8_t unicodeExtraStage2[{len(blocks) * BLOCK}] = {{"]
    out += number_rows([i for block in blocks for i in block])
    out += ["};", "", f"const int32_t unicodeCaseSequences[{sequences.size}] = {{"]
    out += sequences.rows()
    out += ["};", ""]
    return "\n".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    root = pathlib.Path(__file__).resolve().parent.parent
    parser.add_argument("--unicode-dir", type=pathlib.Path, default=pathlib.Path("/usr/share/unicode"))
    parser.add_argument("--output-dir", type=pathlib.Path, default=root / "src" / "utils" / "generated")
    parser.add_argument("--compare-with", type=pathlib.Path)
    args = parser.parse_args()
    missing = [p for p in INPUTS.values() if not (args.unicode_dir / p).is_file()]
    if missing:
        print(f"Unicode data not found in {args.unicode_dir} ({', '.join(missing)}); skipped")
        return SKIP
    text = render(args.unicode_dir)
    args.output_dir.mkdir(parents=True, exist_ok=True)
    (args.output_dir / OUTPUT).write_text(text, encoding="utf-8")
    if args.compare_with is None:
        return 0
    committed = args.compare_with / OUTPUT
    old = committed.read_text(encoding="utf-8") if committed.is_file() else ""
    if old == text:
        return 0
    diff = difflib.unified_diff(old.splitlines(), text.splitlines(), str(committed), "regenerated", lineterm="")
    for number, line in enumerate(diff):
        if number == 40:
            print("...")
            break
        print(line)
    return 1


if __name__ == "__main__":
    sys.exit(main())
