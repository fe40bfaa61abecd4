#!/usr/bin/env python3
"""Times the XMark queries through the vantor program with and without partial evaluation.

Each query runs as a whole process with `--timing`, once with the default
passes ("on") and once with `--no-optimize` ("off": no partial evaluation,
no second typing and no projection), ROUNDS times with the order of the two
changing every round (with REPEAT, each process runs the query that many
times and the run time is the mean of the runs after the first). The table gives the medians of the compile, document
load and run times the program reports, the run ratio on/off, and the ratio
of document load plus run. A query is measured on the largest document it
finishes within TIMEOUT seconds with partial evaluation off; both variants
must write the same result. Used by `bench/xmark.sh --evaluation`.
"""
import argparse
import filecmp
import os
import statistics
import subprocess
import sys
import tempfile


def run(program, document, query, optimize, output, timeout, repeat):
    """The step times in ms the program reports, None on timeout; raises on failure."""
    command = [program, "--timing", "--repeat", str(repeat), "-i", document, query, "-o", output]
    if not optimize:
        command.insert(1, "--no-optimize")
    try:
        done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=timeout)
    except subprocess.TimeoutExpired:
        return None
    error = done.stderr.decode("utf-8", "replace")
    if done.returncode != 0:
        raise RuntimeError(error.strip().splitlines()[-1][:90] if error.strip() else "exit %d" % done.returncode)
    times = {}
    for line in error.splitlines():
        fields = line.split()
        # With repeats, the second "run" line (the mean of the runs without
        # output) replaces the first (the run with output).
        if len(fields) >= 3 and fields[2] == "ms":
            times[fields[0]] = float(fields[1])
    return times


def measure(args, document, query, scratch):
    """Medians per variant and step, or None when the first run with evaluation off times out."""
    outputs = {True: os.path.join(scratch, "on.xml"), False: os.path.join(scratch, "off.xml")}
    samples = {True: [], False: []}
    for round_ in range(args.rounds):
        order = [False, True] if round_ % 2 == 0 else [True, False]
        for optimize in order:
            times = run(args.program, document, query, optimize, outputs[optimize], args.timeout, args.repeat)
            if times is None:
                if round_ == 0 and not optimize:
                    return None
                raise RuntimeError("timed out after %d s" % args.timeout)
            samples[optimize].append(times)
        if round_ == 0 and not filecmp.cmp(outputs[True], outputs[False], shallow=False):
            raise RuntimeError("the results with and without partial evaluation differ")
    return {optimize: {step: statistics.median(t.get(step, 0.0) for t in runs)
                       for step in ("compile", "document", "run")}
            for optimize, runs in samples.items()}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--queries", required=True, help="directory of q1.xq ... q20.xq")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--timeout", type=float, default=60)
    parser.add_argument("--repeat", type=int, default=1,
                        help="runs of the query in each process; above 1 the run time is the mean of the runs after the first")
    parser.add_argument("--only", default="", help="query numbers separated by commas (default: all twenty)")
    parser.add_argument("documents", nargs="+", help="FACTOR=FILE, largest first")
    args = parser.parse_args()
    queries = [int(q) for q in args.only.split(",") if q] or range(1, 21)
    documents = [spec.split("=", 1) for spec in args.documents]

    print("| query | factor | compile on (ms) | compile off (ms) | document on (ms) | document off (ms) "
          "| run on (ms) | run off (ms) | run on/off | document + run on/off | note |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as scratch:
        for query in queries:
            path = os.path.join(args.queries, "q%d.xq" % query)
            for factor, document in documents:
                try:
                    medians = measure(args, document, path, scratch)
                except RuntimeError as e:
                    print("| q%d | %s | | | | | | | | | %s |" % (query, factor, e))
                    break
                if medians is None:
                    continue
                on, off = medians[True], medians[False]
                ratio = on["run"] / off["run"] if off["run"] > 0 else float("nan")
                total = (on["document"] + on["run"]) / (off["document"] + off["run"])
                note = "slower" if ratio > 1.05 else ""
                print("| q%d | %s | %.2f | %.2f | %.1f | %.1f | %.1f | %.1f | %.3f | %.3f | %s |"
                      % (query, factor, on["compile"], off["compile"], on["document"], off["document"],
                         on["run"], off["run"], ratio, total, note))
                break
            else:
                print("| q%d | | | | | | | | | | no document within %d s |" % (query, args.timeout))
            sys.stdout.flush()


if __name__ == "__main__":
    main()
