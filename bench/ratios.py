#!/usr/bin/env python3
"""Prints one line per benchmark pair of a Google Benchmark JSON file:
"NAME ratio R", R being the median time of NAME over that of NAME_Floor.

A pair of which any repetition (ours or the floor's) ended in an error gets no
ratio: its time is that of a run cut short, which no target can fail. Such a
pair is named with the error instead, and the script exits with 1.
"""
import json
import sys


def pair_of(run_name):
    base, _, engine = run_name.partition("/")
    if base.endswith("_Floor"):
        base = base[: -len("_Floor")]
    return base + ("/" + engine if engine else "")


def floor_of(name):
    base, _, engine = name.partition("/")
    return base + "_Floor" + ("/" + engine if engine else "")


def main(path):
    data = json.load(open(path, encoding="utf-8"))
    medians = {}
    errors = {}
    for b in data["benchmarks"]:
        run = b.get("run_name", b["name"])
        if b.get("error_occurred"):
            errors.setdefault(pair_of(run), []).append(f"{run}: {b.get('error_message', '')}")
            continue
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") == "median":
            medians[run] = b["real_time"]
        elif b.get("run_type") != "aggregate" and b.get("repetitions", 1) == 1:
            medians.setdefault(run, b["real_time"])
    names = sorted({n for n in medians if not n.partition("/")[0].endswith("_Floor")} | set(errors))
    for name in names:
        if name in errors:
            first = errors[name][0]
            more = len(errors[name]) - 1
            print(f"{name} errored ({first}" + (f"; {more} more)" if more else ")"))
            continue
        floor = medians.get(floor_of(name))
        if floor:
            print(f"{name} ratio {medians[name] / floor:.2f}")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "bench/results.json"))
