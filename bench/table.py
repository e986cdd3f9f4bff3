#!/usr/bin/env python3
"""Prints corvane_bench's JSON output (--benchmark_format=json) as one Markdown table, with the
goal each benchmark is held to and whether it is met. bench/run.sh --table uses it."""
import json
import re
import sys

# Family (the name up to the first "/"), counter held to the goal, limit, goal text.
GOALS = {
    "PageDraw": ("ratio", 1.05, "<= 1.05x raw"),
    "ViewPageSwitch": ("ratio_shown", 1.05, "<= 1.05x raw + screen copy"),
    "OpenToFirstPage": ("ratio", 1.10, "<= 1.10x raw"),
    "ViewOpenToFirstPage": ("ratio_shown", 1.10, "<= 1.10x raw + screen copy"),
    "ViewRepaint": ("ratio", 0.05, "<= 0.05x a render"),
    "ViewScrollStep": ("renders_per_iter", 0, "renders nothing"),
    "ViewThumbTrack": ("renders_per_iter", 0, "renders nothing"),
    "ViewSelectionChange": ("renders_per_iter", 0, "renders nothing"),
    "ViewHighlightChange": ("renders_per_iter", 0, "renders nothing"),
    "MemoryPeakView": ("ratio_goal", 1.0, "<= 1.2x raw + picture"),
    "AccessiblePageTurn": ("ratio", 1.10, "<= 1.10x without an assistive technology"),
    "ManualSearch": ("ratio_first", 1.10, "first <= 1.10x today's first, second <= 100 ms"),
}

SHOWN = ["time_ms", "cpu_ms", "ours_ms", "raw_ms", "ratio", "show_ms", "ratio_shown", "ratio_first", "renders_per_iter",
         "ours_kb_per_doc", "raw_kb_per_doc", "ours_peak_kb", "raw_peak_kb", "picture_kb",
         "ratio_goal", "matches", "rects", "chars",
         "first_ms", "second_ms", "today_first_ms", "raw_find_ms", "mutool_txt_ms", "cache_mb"]


def number(v):
    if isinstance(v, float) and not v.is_integer():
        return f"{v:.3f}" if abs(v) < 10 else f"{v:.1f}"
    return f"{v:.0f}"


def main():
    data = json.load(open(sys.argv[1]) if len(sys.argv) > 1 else sys.stdin)
    rows = []
    for b in data["benchmarks"]:
        # With repetitions, only the medians.
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        if b.get("run_type") == "iteration" and b.get("repetitions", 1) > 1:
            continue
        name = re.sub(r"/(manual_time|iterations:\d+|real_time)", "", b["run_name"])
        if "ours_ms" not in b and "ratio" not in b:
            # A plain benchmark: its own time, per iteration.
            scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
            b = dict(b, time_ms=b["real_time"] * scale, cpu_ms=b["cpu_time"] * scale)
        rows.append((name, b))
    columns = [c for c in SHOWN if any(c in b for _, b in rows)]
    print(f"load average when started: {data['context'].get('load_avg', '?')}")
    print("| benchmark | " + " | ".join(columns) + " | goal | met |")
    print("|---" * (len(columns) + 3) + "|")
    for name, b in rows:
        family = name.split("/", 1)[0]
        cells = [number(b[c]) if c in b else "" for c in columns]
        goal, met = "", ""
        if family in GOALS:
            counter, limit, goal = GOALS[family]
            if counter in b:
                met = "yes" if b[counter] <= limit + 1e-9 else "NO"
        print(f"| {name} | " + " | ".join(cells) + f" | {goal} | {met} |")


if __name__ == "__main__":
    main()
