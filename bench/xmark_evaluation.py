#!/usr/bin/env python3
"""Times the XMark queries through the vantor program with and without partial evaluation.

Each query runs as a whole process with `--timing` in three variants: with
the default passes ("on"), with them but the projection turned off by the
query's own `vantor:projection` option ("on, whole": partial evaluation
alone), and with `--no-optimize` ("off": no partial evaluation, no second
typing and no projection), ROUNDS times with the order of the variants
changing every round (with REPEAT, each process runs the query that many
times and the run time is the mean of the runs after the first). The table gives the medians of the compile, document
load and run times the program reports, the run ratios on/off and
on-whole/off, and the ratio on/off of document load plus run. A query is measured on the largest document it
finishes within TIMEOUT seconds with partial evaluation off; both variants
must write the same result. Used by `bench/xmark.sh --evaluation`.
"""
import argparse
import filecmp
import os
import re
import statistics
import subprocess
import sys
import tempfile


VARIANTS = ("on", "whole", "off")


def run(program, document, query, variant, output, timeout, repeat):
    """The step times in ms the program reports, None on timeout; raises on failure."""
    command = [program, "--timing", "--repeat", str(repeat), "-i", document, query, "-o", output]
    if variant == "off":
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


def without_projection(query, scratch):
    """A copy of the query file that turns projection off in its prolog."""
    with open(query, encoding="utf-8") as source:
        text = source.read()
    # Options follow the namespace declarations and come with the functions and variables.
    later = re.search(r"^declare\s+(function|variable|option)\b", text, re.MULTILINE)
    at = later.start() if later else 0
    path = os.path.join(scratch, "whole-" + os.path.basename(query))
    with open(path, "w", encoding="utf-8") as copy:
        copy.write(text[:at] + 'declare option vantor:projection "false";\n' + text[at:])
    return path


def measure(args, document, query, scratch):
    """Medians per variant and step, or None when the first run with evaluation off times out."""
    queries = {"on": query, "whole": without_projection(query, scratch), "off": query}
    outputs = {variant: os.path.join(scratch, variant + ".xml") for variant in VARIANTS}
    samples = {variant: [] for variant in VARIANTS}
    for round_ in range(args.rounds):
        # Off first in the first round, so that a query too slow for this document costs one timeout.
        order = VARIANTS[::-1] if round_ % 2 == 0 else VARIANTS
        for variant in order:
            times = run(args.program, document, queries[variant], variant, outputs[variant], args.timeout,
                        args.repeat)
            if times is None:
                if round_ == 0 and variant == "off":
                    return None
                raise RuntimeError("timed out after %d s" % args.timeout)
            samples[variant].append(times)
        if round_ == 0 and not all(filecmp.cmp(outputs["off"], outputs[v], shallow=False) for v in VARIANTS):
            raise RuntimeError("the results with and without partial evaluation differ")
    return {variant: {step: statistics.median(t.get(step, 0.0) for t in runs)
                      for step in ("compile", "document", "run")}
            for variant, runs in samples.items()}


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
          "| run on (ms) | run on, whole (ms) | run off (ms) | run on/off | run on, whole/off "
          "| document + run on/off | note |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as scratch:
        for query in queries:
            path = os.path.join(args.queries, "q%d.xq" % query)
            for factor, document in documents:
                try:
                    medians = measure(args, document, path, scratch)
                except RuntimeError as e:
                    print("| q%d | %s | | | | | | | | | | | %s |" % (query, factor, e))
                    break
                if medians is None:
                    continue
                on, whole, off = medians["on"], medians["whole"], medians["off"]
                ratio = on["run"] / off["run"] if off["run"] > 0 else float("nan")
                alone = whole["run"] / off["run"] if off["run"] > 0 else float("nan")
                total = (on["document"] + on["run"]) / (off["document"] + off["run"])
                note = "slower" if max(ratio, alone) > 1.05 else ""
                print("| q%d | %s | %.2f | %.2f | %.1f | %.1f | %.1f | %.1f | %.1f | %.3f | %.3f | %.3f | %s |"
                      % (query, factor, on["compile"], off["compile"], on["document"], off["document"],
                         on["run"], whole["run"], off["run"], ratio, alone, total, note))
                break
            else:
                print("| q%d | | | | | | | | | | | | no document within %d s |" % (query, args.timeout))
            sys.stdout.flush()


if __name__ == "__main__":
    main()
