#!/usr/bin/env python3
# Instructions per operation under callgrind, which the machine's load does not move.
#
#   bench/instructions.py bench BINARY FILTER FUNCTION CALLEE
#       Counts the instructions inside the benchmark function FUNCTION (its
#       name as callgrind shows it, e.g. BM_Add) of Google Benchmark program
#       BINARY run with --benchmark_filter=FILTER, and divides them by the
#       calls of the library function whose name contains CALLEE (one per
#       operation, e.g. "::add("). Two runs of different lengths give the cost
#       per operation apart from the function's own set-up per run.
#   bench/instructions.py query VANTOR 'QUERY WITH N'
#       (Ir at N = 100 000 - Ir at N = 50 000) / 50 000 for the query (N a word
#       of its own in it) run by the `vantor` program, which leaves parsing,
#       compiling and start-up out.
import os
import re
import shutil
import subprocess
import sys
import tempfile


def callgrind(args, extra):
    d = tempfile.mkdtemp()
    out = os.path.join(d, "callgrind.out")
    try:
        subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}"] + extra + args,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        with open(out) as f:
            return f.read().splitlines()
    finally:
        shutil.rmtree(d)


def total(lines):
    for line in lines:
        if line.startswith("summary:") or line.startswith("totals:"):
            return int(line.split()[1])
    raise SystemExit("no instruction total in the callgrind output")


def bench_run(binary, filt, function, callee, min_time):
    lines = callgrind([binary, f"--benchmark_filter={filt}", f"--benchmark_min_time={min_time}"],
                      ["--collect-atstart=no", f"--toggle-collect=*{function}(*"])
    names, calls, runs, pending = {}, 0, 0, None
    for line in lines:
        m = re.match(r"(c?fn)=\((\d+)\)(?: (.*))?", line)
        if m:
            if m.group(3):
                names[m.group(2)] = m.group(3)
            pending = names.get(m.group(2), "") if m.group(1) == "cfn" else None
            continue
        if line.startswith("calls=") and pending is not None:
            n = int(line.split()[0][len("calls="):])
            if callee in pending:
                calls += n
            if function + "(" in pending:
                runs += n
            pending = None
    return total(lines), calls, runs


def main():
    if len(sys.argv) == 6 and sys.argv[1] == "bench":
        binary, filt, function, callee = sys.argv[2:6]
        (t1, c1, r1), (t2, c2, r2) = (bench_run(binary, filt, function, callee, m) for m in ("0.1", "0.4"))
        # total = set-up * runs + cost * calls, solved from the two runs.
        det = r1 * c2 - r2 * c1
        per = (r1 * t2 - r2 * t1) / det if det else t2 / c2
        print(f"{filt}: {per:.0f} instructions per call")
    elif len(sys.argv) == 4 and sys.argv[1] == "query":
        vantor, query = sys.argv[2:4]
        n = 50000
        a, b = (total(callgrind([vantor, "-q", re.sub(r"\bN\b", str(k), query)], [])) for k in (n, 2 * n))
        print(f"{query}: {(b - a) / n:.0f} instructions per item")
    else:
        raise SystemExit("usage: instructions.py bench BINARY FILTER FUNCTION CALLEE | query VANTOR QUERY")


if __name__ == "__main__":
    main()
