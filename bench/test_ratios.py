#!/usr/bin/env python3
"""Checks bench/ratios.py on a small JSON file shaped as Google Benchmark
writes it with --benchmark_display_aggregates_only: an errored repetition on
either side of a pair leaves that pair without a ratio, names it and makes the
script fail; clean pairs keep their ratios."""
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def rep(name, t, error=None):
    b = {"name": name, "run_name": name, "run_type": "iteration", "repetitions": 3, "real_time": t}
    if error:
        b.update(error_occurred=True, error_message=error, real_time=0.0)
    return b


def median(name, t):
    return {"name": name + "_median", "run_name": name, "run_type": "aggregate",
            "aggregate_name": "median", "repetitions": 3, "real_time": t}


def run(benchmarks):
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
        json.dump({"benchmarks": benchmarks}, f)
    try:
        p = subprocess.run([sys.executable, os.path.join(HERE, "ratios.py"), f.name],
                           capture_output=True, text=True)
    finally:
        os.unlink(f.name)
    return p.returncode, p.stdout.splitlines()


def main():
    failures = []
    clean = [rep("A/SQLite", 2.0), median("A/SQLite", 2.0), rep("A_Floor/SQLite", 1.0), median("A_Floor/SQLite", 1.0)]
    cases = [
        ("clean pairs", clean + [median("B", 3.0), median("B_Floor", 2.0)], 0,
         ["A/SQLite ratio 2.00", "B ratio 1.50"]),
        ("our side errored in one repetition",
         clean + [rep("I/PostgreSQL", 0.0, "【商品编号】B000001 不存在。"), rep("I/PostgreSQL", 5.0),
                  median("I/PostgreSQL", 2.5), median("I_Floor/PostgreSQL", 5.0)], 1,
         ["A/SQLite ratio 2.00", "I/PostgreSQL errored (I/PostgreSQL: 【商品编号】B000001 不存在。)"]),
        ("the floor errored in every repetition",
         [rep("F", 1.0), median("F", 1.0), rep("F_Floor", 0, "x"), rep("F_Floor", 0, "y"), median("F_Floor", 0.0)],
         1, ["F errored (F_Floor: x; 1 more)"]),
        ("a single repetition, no aggregates", [rep("S", 4.0) | {"repetitions": 1},
                                               rep("S_Floor", 2.0) | {"repetitions": 1}], 0, ["S ratio 2.00"]),
    ]
    for title, benchmarks, want_rc, want_lines in cases:
        rc, lines = run(benchmarks)
        if rc != want_rc or lines != want_lines:
            failures.append(f"{title}: got rc {rc} and {lines}, expected rc {want_rc} and {want_lines}")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
