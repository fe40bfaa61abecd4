#!/usr/bin/env python3
"""Times the XMark queries through the vantor program against a bare SAX2 scan.

For each document and query, ROUNDS rounds each run the scan and the query
once (alternating which goes first), as whole processes; the table gives the
medians, their ratio, the query's peak resident memory as a multiple of the
document's size, and the target ratio. Used by bench/xmark.sh.
"""
import argparse
import os
import statistics
import subprocess
import sys
import time


def target_for(query):
    if 8 <= query <= 10:
        return 3.5
    if query in (11, 12):
        return 10
    return 1.6


# The value joins: time at factor 1 within this multiple of the time at 0.1.
JOIN_QUERIES = range(8, 13)
JOIN_GROWTH = 12


def run(command, timeout):
    """Wall seconds, peak RSS in bytes and the exit status (None on timeout) of one process."""
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    deadline = start + timeout
    while True:
        pid, status, usage = os.wait4(process.pid, os.WNOHANG)
        if pid != 0:
            break
        if time.perf_counter() > deadline:
            process.kill()
            os.wait4(process.pid, 0)
            return timeout, 0, None, ""
        time.sleep(0.002)
    elapsed = time.perf_counter() - start
    error = process.stderr.read().decode("utf-8", "replace")
    process.stderr.close()
    return elapsed, usage.ru_maxrss * 1024, os.waitstatus_to_exitcode(status), error


def measure(args, document, query):
    scans, times, peaks = [], [], []
    program = [args.program, "-i", document, os.path.join(args.queries, "q%d.xq" % query), "-o", "/dev/null"]
    for round_ in range(args.rounds):
        order = [("scan", [args.scan, document]), ("query", program)]
        if round_ % 2:
            order.reverse()
        for kind, command in order:
            elapsed, peak, status, error = run(command, args.timeout)
            if kind == "scan":
                scans.append(elapsed)
                continue
            if status is None:
                return None, statistics.median(scans), None, "timed out after %d s" % args.timeout
            if status != 0:
                return None, statistics.median(scans), None, "fails: " + error.strip().splitlines()[0][:90]
            times.append(elapsed)
            peaks.append(peak)
    return statistics.median(times), statistics.median(scans), max(peaks), ""


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--scan", required=True)
    parser.add_argument("--queries", required=True, help="directory of q1.xq ... q20.xq")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--timeout", type=float, default=600)
    parser.add_argument("--only", default="", help="query numbers separated by commas (default: all twenty)")
    parser.add_argument("documents", nargs="+", help="FACTOR=FILE")
    args = parser.parse_args()
    queries = [int(q) for q in args.only.split(",") if q] or range(1, 21)

    times = {}
    print("| query | factor | vantor (s) | SAX2 scan (s) | ratio | target | peak RSS / document | note |")
    print("|---|---|---|---|---|---|---|---|")
    for spec in args.documents:
        factor, document = spec.split("=", 1)
        size = os.path.getsize(document)
        for query in queries:
            elapsed, scan, peak, note = measure(args, document, query)
            target = target_for(query)
            if elapsed is None:
                print("| q%d | %s | | %.3f | | %g× | | %s |" % (query, factor, scan, target, note))
            else:
                ratio = elapsed / scan
                mark = "" if ratio <= target else "misses"
                print("| q%d | %s | %.3f | %.3f | %.1f× | %g× | %.2f× | %s |"
                      % (query, factor, elapsed, scan, ratio, target, peak / size, mark))
                times[(query, factor)] = elapsed
            sys.stdout.flush()
    print_join_growth(times, queries)


def print_join_growth(times, queries):
    """The joins' growth from factor 0.1 to 1, where both were measured."""
    rows = [q for q in queries if q in JOIN_QUERIES and (q, "0.1") in times and (q, "1") in times]
    if not rows:
        return
    print()
    print("| query | time at 1 / time at 0.1 | target | note |")
    print("|---|---|---|---|")
    for query in rows:
        growth = times[(query, "1")] / times[(query, "0.1")]
        print("| q%d | %.1f× | ≤ %d× | %s |" % (query, growth, JOIN_GROWTH, "" if growth <= JOIN_GROWTH else "misses"))


if __name__ == "__main__":
    main()
