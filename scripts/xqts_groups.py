#!/usr/bin/env python3
# Pass rates of a finished XQTS run by major group of the catalog, from the driver's XML report,
# and the known errors by reason word: the table a release note quotes.
import argparse
import collections
import os
import sys
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Outermost groups that stand for a feature each of their inner groups: these count per inner group.
SPLIT = ("MinimalConformance", "Optional")
REASON_WORDS = ("design", "not-built", "fault")


def find_catalog():
    for base in (os.path.join(ROOT, ".."), os.path.join(ROOT, "..", "..")):
        candidate = os.path.join(base, "shared", "conformance", "xqts", "XQTSCatalog.xml")
        if os.path.isfile(candidate):
            return os.path.normpath(candidate)
    return None


def local(tag):
    return tag.rsplit("}", 1)[-1]


def case_groups(catalog):
    """Case name to its major group."""
    groups = {}
    path = []
    for event, element in ET.iterparse(catalog, events=("start", "end")):
        tag = local(element.tag)
        if tag == "test-group":
            if event == "start":
                path.append(element.get("name"))
            else:
                path.pop()
                element.clear()
        elif tag == "test-case" and event == "start" and path:
            depth = 2 if path[0] in SPLIT and len(path) > 1 else 1
            groups[element.get("name")] = "/".join(path[:depth])
    return groups


def verdicts(report):
    for _, element in ET.iterparse(report):
        if local(element.tag) == "test-case":
            yield element.get("name"), element.get("result")
            element.clear()


def reason_word(comment):
    for word in REASON_WORDS:
        if comment.startswith(word + ":"):
            return word
    return "unclassified"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("report", nargs="?", default=os.path.join(ROOT, "build-test", "xqts-report.xml"),
                        help="the driver's XML report (default: build-test/xqts-report.xml)")
    parser.add_argument("--catalog", default=find_catalog(), help="XQTSCatalog.xml of the run")
    parser.add_argument("--known", default=os.path.join(ROOT, "tests", "conformance", "xqts-known-errors.xml"),
                        help="the known-errors file whose reasons to count")
    arguments = parser.parse_args()
    if not arguments.catalog or not os.path.isfile(arguments.report):
        sys.exit("xqts_groups: need the catalog (--catalog) and a report of a run (" + arguments.report + ")")

    groups = case_groups(arguments.catalog)
    counts = collections.OrderedDict()
    for group in dict.fromkeys(groups.values()):
        counts[group] = collections.Counter()
    for name, result in verdicts(arguments.report):
        counts.setdefault(groups.get(name, "(not in the catalog)"), collections.Counter())[result] += 1

    def row(name, c):
        cases = sum(c.values())
        judged = cases - c["not applicable"] - c["cannot tell"]
        rate = "%.1f%%" % (100.0 * c["pass"] / judged) if judged else "-"
        return "| %s | %d | %d | %d | %d | %d | %s |" % (name, cases, c["pass"], c["fail"], c["not applicable"],
                                                       c["cannot tell"], rate)

    print("| group | cases | passed | failed | skipped | to inspect | rate |")
    print("|---|---:|---:|---:|---:|---:|---:|")
    total = collections.Counter()
    for group, c in counts.items():
        if sum(c.values()):
            print(row(group, c))
            total.update(c)
    print(row("all", total))
    print("\nrate: passed / (cases - skipped - to inspect)")

    if os.path.isfile(arguments.known):
        reasons = collections.Counter()
        for _, element in ET.iterparse(arguments.known):
            if element.tag == "error":
                reasons[reason_word(element.get("comment", ""))] += 1
        print("\nknown errors by reason: " +
              ", ".join("%d %s" % (reasons[word], word) for word in REASON_WORDS + ("unclassified",)))


if __name__ == "__main__":
    main()
