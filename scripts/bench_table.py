#!/usr/bin/env python3
"""Prints the tables of docs/performance.md from Google Benchmark's JSON
output (scripts/bench.sh writes it): per mesh and size Calculate and the
floor, their ratio, Calculate's time per corner, its peak bytes per
corner and the page faults of a repeated call; then the face pass and the welding passes on their own.  Every time
is the best of the repetitions, so the ratio of a mesh is taken from one
run.  Python's standard library only."""

import json
import sys


def best_runs(path):
    """{name: (best real time in ms, counters)} over the plain iterations."""
    with open(path, encoding="utf-8") as handle:
        report = json.load(handle)
    best = {}
    for run in report["benchmarks"]:
        if run.get("run_type", "iteration") != "iteration" or run.get("error_occurred"):
            continue
        name = run.get("run_name", run["name"]).removesuffix("/real_time")
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[run.get("time_unit", "ns")]
        time_ms = run["real_time"] * scale
        if name not in best or time_ms < best[name][0]:
            best[name] = (time_ms, run)
    return best


def split(name):
    kind, mesh, corners = name.split("/")
    return kind, mesh, int(corners)


def milliseconds(value):
    return f"{value:.4f}" if value < 0.1 else f"{value:.3g}" if value < 100 else f"{value:.0f}"


def print_calculate_table(best):
    print("| mesh | corners | floor ms | Calculate ms | ratio | ns/corner | peak bytes/corner "
          "| faults/call |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|")
    rows = sorted((split(name), name) for name in best if name.startswith("Calculate/"))
    for (_, mesh, asked), name in rows:
        time_ms, run = best[name]
        corners = run["corners"]
        floor = best.get(f"Floor/{mesh}/{asked}")
        floor_text = milliseconds(floor[0]) if floor else "-"
        ratio = f"{time_ms / floor[0]:.1f}" if floor else "-"
        per_corner = time_ms * 1e6 / corners
        print(f"| {mesh} | {corners:.0f} | {floor_text} | {milliseconds(time_ms)} | {ratio} | "
              f"{per_corner:.0f} | {run['peak_bytes/corner']:.1f} | "
              f"{run.get('faults/call', float('nan')):.0f} |")


def print_pass_table(best):
    print("| pass | corners | ms | ns/corner |")
    print("|---|---:|---:|---:|")
    rows = sorted((split(name), name) for name in best
                  if name.split("/")[0] in ("FacePass", "WeldAllPairs", "WeldIndexed"))
    for (kind, mesh, _), name in rows:
        time_ms, run = best[name]
        corners = run["corners"]
        # the quad grid unless named
        label = kind if mesh == "quad_grid" else f"{kind} ({mesh})"
        print(f"| {label} | {corners:.0f} | {milliseconds(time_ms)} | "
              f"{time_ms * 1e6 / corners:.0f} |")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: bench_table.py BENCHMARK_JSON")
    best = best_runs(sys.argv[1])
    print_calculate_table(best)
    print()
    print_pass_table(best)


if __name__ == "__main__":
    main()
