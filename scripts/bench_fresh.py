#!/usr/bin/env python3
"""The first Calculate call of a process, the cost a host pays for a mesh:
runs each Calculate benchmark of the lean meshes alone in processes of its
own (five unless told otherwise) and the floor likewise, and prints the
medians: the first call's time and page faults, a repeated call's, the
peak bytes per corner and the page faults against peak bytes / 4096.
Usage: bench_fresh.py BENCHMARK_PROGRAM [PROCESSES [MODULE ...]]: with
modules (a module before and after a change, say), each process round runs
the floor and then each module in turn, loaded through VELBROOK_MODULE, and
one table is printed per module.  Pin it to a quiet core (taskset -c N).
Python's standard library only."""

import json
import os
import statistics
import subprocess
import sys

MESHES = ["triangle_sphere", "triangle_soup", "quad_sphere", "quad_grid"]
SIZES = [500, 5000, 30000, 300000, 3000000]
EXTRA = [("crowded_cluster", 10000)]


def run(program, name, module=None):
    """The JSON report of one process that runs the one benchmark `name`."""
    environment = dict(os.environ)
    if module is not None:
        environment["VELBROOK_MODULE"] = module
    output = subprocess.run(
        [program, f"--benchmark_filter=^{name}/", "--benchmark_min_time=0.2",
         "--benchmark_format=json"],
        check=True, capture_output=True, text=True, env=environment).stdout
    runs = [r for r in json.loads(output)["benchmarks"] if not r.get("error_occurred")]
    if not runs:
        sys.exit(f"{name} did not run")
    return runs[0]


def milliseconds(run):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[run.get("time_unit", "ns")]
    return run["real_time"] * scale


HEADER = ("| mesh | corners | floor ms | first call ms | ratio | repeated ms | ratio "
          "| first ns/corner | peak B/corner | first faults | faults / (peak / 4096) |\n"
          "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|")


def row(mesh, floors, calculates):
    corners = calculates[0]["corners"]
    peak = calculates[0]["peak_bytes/corner"]
    floor = statistics.median(floors)
    first = statistics.median(c["first_ms"] for c in calculates)
    repeated = statistics.median(milliseconds(c) for c in calculates)
    faults = statistics.median(c["first_faults"] for c in calculates)
    pages = peak * corners / 4096
    return (f"| {mesh} | {corners:.0f} | {floor:.3g} | {first:.3g} | {first / floor:.2f} "
            f"| {repeated:.3g} | {repeated / floor:.2f} | {first * 1e6 / corners:.0f} "
            f"| {peak:.1f} | {faults:.0f} | {faults / pages:.2f} |")


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: bench_fresh.py BENCHMARK_PROGRAM [PROCESSES [MODULE ...]]")
    program = sys.argv[1]
    processes = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    modules = sys.argv[3:] or [None]
    rows = [(mesh, size) for mesh in MESHES for size in SIZES] + EXTRA
    tables = {module: [] for module in modules}
    if len(modules) == 1:
        print(HEADER)
    for mesh, size in rows:
        floors = []
        calculates = {module: [] for module in modules}
        # the floor's and the modules' processes taken in turn
        for _ in range(processes):
            floors.append(milliseconds(run(program, f"Floor/{mesh}/{size}")))
            for module in modules:
                calculates[module].append(run(program, f"Calculate/{mesh}/{size}", module))
        for module in modules:
            tables[module].append(row(mesh, floors, calculates[module]))
        if len(modules) == 1:
            print(tables[modules[0]][-1])
            sys.stdout.flush()
    if len(modules) > 1:
        for module in modules:
            print(f"\n{module}\n")
            print(HEADER)
            print("\n".join(tables[module]))


if __name__ == "__main__":
    main()
