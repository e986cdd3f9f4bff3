#!/usr/bin/python3
"""Asks corvane over the accessibility bus, again and again, for the text of its status bar
label that says the page is drawing, for as long as it says so (at most SECONDS), and prints how
long each answer took: the samples, the longest and the 95th percentile in milliseconds.

Usage: answer_times.py TEXT SECONDS   (exit status 2 when no label shows TEXT)
"""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def find(node, text):
    try:
        if node.get_role_name() == "label" and node.get_name() == text:
            return node
        for i in range(node.get_child_count()):
            found = find(node.get_child_at_index(i), text)
            if found is not None:
                return found
    except Exception:  # objects can vanish while being read
        return None
    return None


def main():
    text, seconds = sys.argv[1], float(sys.argv[2])
    desktop = Atspi.get_desktop(0)
    label = None
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == "corvane":
            label = find(app, text)
    if label is None:
        print("no label shows " + text)
        sys.exit(2)
    waits = []
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        start = time.monotonic()
        name = label.get_name()
        waits.append((time.monotonic() - start) * 1000)
        if name != text:
            break
        time.sleep(0.005)
    waits.sort()
    p95 = waits[min(len(waits) - 1, int(len(waits) * 0.95))]
    print("%d %.1f %.1f" % (len(waits), waits[-1], p95))


if __name__ == "__main__":
    main()
