#!/usr/bin/env python3
# Per-item costs of plain sequence work through the vantor program: each
# query's evaluation time (what --timing reports after compiling) divided by
# its number of items, and the process's peak resident memory. With two
# programs (a build before and one after a change) the runs alternate, the
# order changing every round, and the table pairs their medians.
#
#   bench/per_item.py [--rounds N] [--only NAME,NAME] PROGRAM [PROGRAM]
import argparse
import os
import statistics
import subprocess
import sys

# name, items, query
QUERIES = [
    ("sum", 10**6, "sum(for $i in 1 to 1000000 return $i * 2)"),
    ("string-join", 10**6, 'string-length(string-join(for $i in 1 to 1000000 return string($i), ","))'),
    ("order-by", 10**6, "sum((for $i in 1 to 1000000 order by ($i * 7919) mod 1000003 return $i)[position() le 10])"),
    ("distinct-all", 10**6, "count(distinct-values(for $i in 1 to 1000000 return $i * 2))"),
    ("distinct-1000", 10**6, "count(distinct-values(for $i in 1 to 1000000 return $i mod 1000))"),
    ("count-range", 10**7, "count(1 to 10000000)"),
    ("max-decimal-1e6", 10**6, "max(for $i in 1 to 1000000 return xs:decimal($i) + 0.5)"),
    ("max-decimal-1e7", 10**7, "max(for $i in 1 to 10000000 return xs:decimal($i) + 0.5)"),
]

EVALUATION_STEPS = ("run", "serialise")


def measure(program, query):
    # The peak is the child's own, read by a wrapper that waits for it alone.
    wrapper = [sys.executable, "-c",
               "import os,resource,subprocess,sys\n"
               "r=subprocess.run(sys.argv[1:],capture_output=True,text=True)\n"
               "sys.stdout.write(r.stdout);sys.stderr.write(r.stderr)\n"
               "print('peak-kb',resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss,file=sys.stderr)\n"
               "sys.exit(r.returncode)",
               program, "--timing", "-q", query]
    done = subprocess.run(wrapper, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"{program}: {query}: exit {done.returncode}\n{done.stderr}")
    ms, peak = 0.0, 0.0
    for line in done.stderr.splitlines():
        words = line.split()
        if len(words) >= 3 and words[0] in EVALUATION_STEPS and words[2] == "ms":
            ms += float(words[1])
        elif len(words) == 2 and words[0] == "peak-kb":
            peak = int(words[1]) / 1024
    return ms, peak, done.stdout.strip()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--only", default="")
    parser.add_argument("programs", nargs="+")
    args = parser.parse_args()
    only = set(filter(None, args.only.split(",")))
    programs = args.programs
    print("| query | items | " + " | ".join(f"ns/item ({i + 1})" for i in range(len(programs)))
          + " | " + " | ".join(f"peak MB ({i + 1})" for i in range(len(programs)))
          + (" | ratio (2)/(1) |" if len(programs) == 2 else " |"))
    print("|---" * (2 + 2 * len(programs) + (1 if len(programs) == 2 else 0)) + "|")
    for name, items, query in QUERIES:
        if only and name not in only:
            continue
        times = [[] for _ in programs]
        peaks = [[] for _ in programs]
        results = [None] * len(programs)
        for r in range(args.rounds):
            order = list(range(len(programs)))
            if r % 2:
                order.reverse()
            for side in order:
                ms, peak, out = measure(programs[side], query)
                times[side].append(ms)
                peaks[side].append(peak)
                results[side] = out
        if len(set(results)) != 1:
            sys.exit(f"{name}: the programs disagree: {results}")
        per_item = [statistics.median(t) * 1e6 / items for t in times]
        peak = [statistics.median(p) for p in peaks]
        row = [name, f"{items:.0e}"] + [f"{v:.1f}" for v in per_item] + [f"{v:.0f}" for v in peak]
        if len(programs) == 2:
            row.append(f"{per_item[1] / per_item[0]:.2f}×")
        print("| " + " | ".join(row) + " |", flush=True)


if __name__ == "__main__":
    main()
