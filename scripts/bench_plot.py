#!/usr/bin/env python3
"""Draws time per corner against corners, both on log scales, from Google
Benchmark's JSON output (scripts/bench.sh writes it) as an SVG: Calculate,
the floor, the face pass and the two welding passes on the quad grid, and
Calculate on the shuffled triangle soup.  Python's standard library only."""

import math
import sys

from bench_table import best_runs, split

WIDTH, HEIGHT = 760, 480
# the largest mesh the all-pairs pass welds (kAllPairsCornerLimit)
ALL_PAIRS_LIMIT = 12
LEFT, RIGHT, TOP, BOTTOM = 70, 190, 20, 50

SERIES = [
    # (label, benchmark kind, mesh, colour, dashed)
    ("Calculate", "Calculate", "quad_grid", "#1f77b4", False),
    ("Calculate, soup", "Calculate", "triangle_soup", "#1f77b4", True),
    ("floor", "Floor", "quad_grid", "#2ca02c", False),
    ("face pass", "FacePass", "quad_grid", "#9467bd", False),
    ("indexed welding", "WeldIndexed", "quad_grid", "#ff7f0e", False),
    ("all-pairs welding", "WeldAllPairs", "quad_grid", "#d62728", False),
]


def points_of(best, kind, mesh):
    points = []
    for name, (time_ms, run) in best.items():
        if name.startswith(f"{kind}/{mesh}/"):
            corners = run["corners"]
            points.append((corners, time_ms * 1e6 / corners))
    return sorted(points)


def decades(low, high):
    return range(math.floor(math.log10(low)), math.ceil(math.log10(high)) + 1)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: bench_plot.py BENCHMARK_JSON OUTPUT_SVG")
    best = best_runs(sys.argv[1])
    series = [(label, points_of(best, kind, mesh), colour, dashed)
              for label, kind, mesh, colour, dashed in SERIES]
    series = [entry for entry in series if entry[1]]
    xs = [x for _, points, _, _ in series for x, _ in points]
    ys = [y for _, points, _, _ in series for _, y in points]
    x_decades = list(decades(min(xs), max(xs)))
    y_decades = list(decades(min(ys), max(ys)))
    x0, x1 = x_decades[0], x_decades[-1]
    y0, y1 = y_decades[0], y_decades[-1]
    plot_w = WIDTH - LEFT - RIGHT
    plot_h = HEIGHT - TOP - BOTTOM

    def px(x):
        return LEFT + (math.log10(x) - x0) / (x1 - x0) * plot_w

    def py(y):
        return TOP + plot_h - (math.log10(y) - y0) / (y1 - y0) * plot_h

    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{HEIGHT}" '
           f'font-family="sans-serif" font-size="12">',
           f'<rect width="{WIDTH}" height="{HEIGHT}" fill="white"/>']
    for d in x_decades:
        x = px(10 ** d)
        out.append(f'<line x1="{x:.1f}" y1="{TOP}" x2="{x:.1f}" y2="{TOP + plot_h}" '
                   f'stroke="#ddd"/>')
        out.append(f'<text x="{x:.1f}" y="{TOP + plot_h + 16}" text-anchor="middle">'
                   f'10<tspan dy="-5" font-size="9">{d}</tspan></text>')
    for d in y_decades:
        y = py(10 ** d)
        out.append(f'<line x1="{LEFT}" y1="{y:.1f}" x2="{LEFT + plot_w}" y2="{y:.1f}" '
                   f'stroke="#ddd"/>')
        out.append(f'<text x="{LEFT - 6}" y="{y + 4:.1f}" text-anchor="end">'
                   f'10<tspan dy="-5" font-size="9">{d}</tspan></text>')
    out.append(f'<rect x="{LEFT}" y="{TOP}" width="{plot_w}" height="{plot_h}" fill="none" '
               f'stroke="black"/>')
    out.append(f'<text x="{LEFT + plot_w / 2}" y="{HEIGHT - 12}" text-anchor="middle">'
               f'face corners</text>')
    out.append(f'<text x="16" y="{TOP + plot_h / 2}" text-anchor="middle" '
               f'transform="rotate(-90 16 {TOP + plot_h / 2})">ns per corner</text>')
    limit_x = px(ALL_PAIRS_LIMIT)
    out.append(f'<line x1="{limit_x:.1f}" y1="{TOP}" x2="{limit_x:.1f}" y2="{TOP + plot_h}" '
               f'stroke="#888" stroke-dasharray="2 3"/>')
    out.append(f'<text x="{limit_x + 4:.1f}" y="{TOP + 14}" fill="#555">all-pairs limit</text>')
    for index, (label, points, colour, dashed) in enumerate(series):
        dash = ' stroke-dasharray="6 4"' if dashed else ""
        path = " ".join(f"{px(x):.1f},{py(y):.1f}" for x, y in points)
        out.append(f'<polyline points="{path}" fill="none" stroke="{colour}" '
                   f'stroke-width="2"{dash}/>')
        for x, y in points:
            out.append(f'<circle cx="{px(x):.1f}" cy="{py(y):.1f}" r="2.5" fill="{colour}"/>')
        ly = TOP + 14 + index * 20
        lx = LEFT + plot_w + 14
        out.append(f'<line x1="{lx}" y1="{ly - 4}" x2="{lx + 24}" y2="{ly - 4}" '
                   f'stroke="{colour}" stroke-width="2"{dash}/>')
        out.append(f'<text x="{lx + 30}" y="{ly}">{label}</text>')
    out.append("</svg>")
    with open(sys.argv[2], "w", encoding="utf-8") as handle:
        handle.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
