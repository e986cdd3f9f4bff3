#!/usr/bin/python3
"""Drives corvane while the page of its active document draws (the status bar says TEXT), over
the accessibility bus, asking it only for the two status bar labels it needs: a tree dump is
hundreds of calls, too slow to see a page that draws for a few seconds.

Usage:
  heavy_page.py TEXT measure
      turns to the next page and back (the page draws again), waits until TEXT shows, then asks
      for the label again and again while it shows; prints: samples longest-ms p95-ms
  heavy_page.py TEXT act KEYS PAGE
      turns the page away and back likewise, waits until TEXT shows, types KEYS (xdotool key
      names) and waits until the page label reads PAGE; prints the milliseconds it took and
      whether TEXT still showed just before the keys were typed (1 or 0)
Exit status 1 with a reason on standard output when something does not come.
"""
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def find_status_bar(node):
    try:
        if node.get_role_name() == "status bar":
            return node
        for i in range(node.get_child_count()):
            found = find_status_bar(node.get_child_at_index(i))
            if found is not None:
                return found
    except Exception:  # objects can vanish while being read
        return None
    return None


def labels():
    """The drawing label and the page label of the status bar (the drawing label comes first)."""
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None or app.get_name() != "corvane":
            continue
        bar = find_status_bar(app)
        if bar is None:
            continue
        children = [bar.get_child_at_index(k) for k in range(bar.get_child_count())]
        for k, child in enumerate(children):
            if k > 0 and child.get_role_name() == "label" and \
                    (child.get_name() or "").startswith("ページ"):
                return children[k - 1], child
    fail("no page label in the status bar")


def fail(reason):
    print(reason)
    sys.exit(1)


def keys(*names):
    subprocess.run(["xdotool", "key", *names], check=True)


def wait(predicate, seconds, reason):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if predicate():
            return
        time.sleep(0.01)
    fail(reason)


def redraw(text, drawing):
    keys("Next")
    keys("Prior")
    wait(lambda: drawing.get_name() == text, 30, "the page was not said to be drawing: " + text)


def main():
    text, mode = sys.argv[1], sys.argv[2]
    drawing, page = labels()
    redraw(text, drawing)
    if mode == "measure":
        waits = []
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            start = time.monotonic()
            name = drawing.get_name()
            waits.append((time.monotonic() - start) * 1000)
            if name != text:
                break
            time.sleep(0.005)
        waits.sort()
        p95 = waits[min(len(waits) - 1, int(len(waits) * 0.95))]
        print("%d %.1f %.1f" % (len(waits), waits[-1], p95))
    elif mode == "act":
        still = 1 if drawing.get_name() == text else 0
        start = time.monotonic()
        keys(*sys.argv[3].split())
        wait(lambda: page.get_name() == sys.argv[4], 20, "the page label never read " + sys.argv[4])
        print("%d %d" % ((time.monotonic() - start) * 1000, still))


if __name__ == "__main__":
    main()
