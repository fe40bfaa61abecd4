#!/usr/bin/env python3
"""Keeps the grammar's token declarations in step with the token table src/parser/XQTokens.def.

Usage: gen_parser_tokens.py [--def FILE] --emit
       gen_parser_tokens.py [--def FILE] --check GRAMMAR.y
--emit prints the %token lines for the grammar, typed <str> from the first token after the entry
tokens, since the lexer gives every token its text. --check fails (exit 1) unless the grammar declares
"%token YYEOF 0" with the end-of-file name and then every token of the table, in table order, as
"%token NAME NUMBER "display"" (a <tag> may precede the name) with the table's name, number and
display text.
"""
import argparse
import pathlib
import re
import sys

LITERAL = r'"(?:[^"\\]|\\.)*"'
DEF_ROW = re.compile(r'^XQ_TOKEN\((\d+),\s*(\w+),\s*(' + LITERAL + r')\)\s*$')
TOKEN_LINE = re.compile(r'^\s*%token\s+(?:<\w+>\s+)?(\w+)\s+(\d+)\s+(' + LITERAL + r')\s*$')
END_OF_FILE = ("YYEOF", 0, '"<end of file>"')
FIRST_TOKEN = 258
# Tokens 258 to 263 select the entry mode and carry no text.
LAST_ENTRY_TOKEN = 263


def read_table(path):
    rows, problems = [], []
    for number, line in enumerate(path.read_text().splitlines(), 1):
        if not line.startswith("XQ_TOKEN"):
            continue
        m = DEF_ROW.match(line)
        if not m:
            problems.append(f"{path}:{number}: not a token row: {line}")
            continue
        rows.append((m.group(2), int(m.group(1)), m.group(3)))
    for i, (name, value, _) in enumerate(rows):
        if value != FIRST_TOKEN + i:
            problems.append(f"{path}: {name} is {value}, expected {FIRST_TOKEN + i}: numbers must ascend without gaps")
            break
    for what, index in (("name", 0), ("display name", 2)):
        seen = set()
        for row in rows:
            if row[index] in seen:
                problems.append(f"{path}: {what} {row[index]} is used twice")
            seen.add(row[index])
    return rows, problems


def read_grammar(path):
    declared, problems = [], []
    for number, line in enumerate(path.read_text().splitlines(), 1):
        if line.strip() == "%%":
            break
        if not line.lstrip().startswith("%token"):
            continue
        m = TOKEN_LINE.match(line)
        if not m:
            problems.append(f"{path}:{number}: declare one token a line with its number and display name: {line}")
            continue
        declared.append(((m.group(1), int(m.group(2)), m.group(3)), number))
    return declared, problems


def check(table, grammar_path):
    declared, problems = read_grammar(grammar_path)
    expected = [END_OF_FILE] + table
    for i, want in enumerate(expected):
        if i >= len(declared):
            problems.append(f"{grammar_path}: missing %token {want[0]} {want[1]} {want[2]}")
            break
        got, line = declared[i]
        if got != want:
            problems.append(f"{grammar_path}:{line}: declares %token {got[0]} {got[1]} {got[2]}, "
                            f"the table has %token {want[0]} {want[1]} {want[2]}")
            break
    for got, line in declared[len(expected):]:
        problems.append(f"{grammar_path}:{line}: %token {got[0]} {got[1]} is not in the table")
    return problems


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--def", dest="table", type=pathlib.Path, default=root / "src" / "parser" / "XQTokens.def")
    group = parser.add_mutually_exclusive_group(required=True)
    group.add_argument("--emit", action="store_true")
    group.add_argument("--check", type=pathlib.Path)
    args = parser.parse_args()
    table, problems = read_table(args.table)
    if not problems and args.emit:
        for name, value, display in [END_OF_FILE] + table:
            tag = "<str> " if value > LAST_ENTRY_TOKEN else ""
            print(f"%token {tag}{name} {value} {display}")
        return 0
    if not problems:
        problems = check(table, args.check)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
