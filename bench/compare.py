#!/usr/bin/env python3
# Pairs two builds of one benchmark: the binaries run in alternating rounds,
# so that a drift of the machine hits both alike; prints medians and ratios.
#
#   bench/compare.py BEFORE_BINARY AFTER_BINARY [--rounds N] [benchmark flags...]
import json
import statistics
import subprocess
import sys


def run(binary, flags):
    out = subprocess.run([binary, "--benchmark_format=json"] + flags, check=True, capture_output=True, text=True).stdout
    # A benchmark's own lines (the document cache's ratio) may follow the JSON.
    report = json.JSONDecoder().raw_decode(out)[0]
    return {b["name"]: b for b in report["benchmarks"] if b.get("run_type", "iteration") == "iteration"}


def main():
    args = sys.argv[1:]
    rounds = 5
    if "--rounds" in args:
        i = args.index("--rounds")
        rounds = int(args[i + 1])
        del args[i : i + 2]
    before, after, flags = args[0], args[1], args[2:]
    times = {}
    counters = {}
    order = []
    for r in range(rounds):
        # Alternate which binary goes first, too.
        pair = [(0, before), (1, after)] if r % 2 == 0 else [(1, after), (0, before)]
        for side, binary in pair:
            for name, b in run(binary, flags).items():
                if name not in times:
                    times[name] = ([], [])
                    order.append(name)
                times[name][side].append(b["real_time"])
                unit = b["time_unit"]
                extra = {k: v for k, v in b.items() if "/" in k}
                counters.setdefault(name, [{}, {}])[side] = (unit, extra)
    print(f"{'benchmark':44} {'before':>12} {'after':>12} {'after/before':>13}  (median of {rounds} alternating rounds)")
    for name in order:
        a, b = times[name]
        if not a or not b:
            continue
        unit = counters[name][0][0] if counters[name][0] else ""
        ma, mb = statistics.median(a), statistics.median(b)
        extra = ""
        for side, label in ((0, "before"), (1, "after")):
            if counters[name][side]:
                ops = counters[name][side][1]
                if ops:
                    extra += f"  {label} " + " ".join(f"{k}={v:.3g}" for k, v in ops.items())
        print(f"{name:44} {ma:10.4g}{unit:>2} {mb:10.4g}{unit:>2} {mb / ma:12.2f}x{extra}")


if __name__ == "__main__":
    main()
