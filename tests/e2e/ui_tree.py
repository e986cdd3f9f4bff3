#!/usr/bin/python3
"""Prints what an assistive technology sees of the running corvane: one line per visible
accessible object, indented by depth, as  role<TAB>name<TAB>x y w h<TAB>states.

Usage: ui_tree.py [APPLICATION]   (default: corvane)
With UI_TREE_DESCRIPTIONS set, each line ends in a fifth field: the object's description.
Exit status 2 when the application is not on the accessibility bus (yet). A reader that stops
early (grep -m1, head) is not an error: the rest of the tree is dropped quietly.
"""
import os
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def states(node):
    s = node.get_state_set()
    names = []
    for state, name in ((Atspi.StateType.ENABLED, "enabled"), (Atspi.StateType.ACTIVE, "active"),
                        (Atspi.StateType.FOCUSED, "focused"),
                        (Atspi.StateType.CHECKED, "checked")):
        if s.contains(state):
            names.append(name)
    return ",".join(names), s.contains(Atspi.StateType.SHOWING)


def dump(node, depth, out):
    try:
        role = node.get_role_name()
        # One line per object: a name of several lines (a list item's) is joined by spaces.
        name = " ".join((node.get_name() or "").split("\n"))
        flags, showing = states(node)
        if depth > 0 and not showing:
            return
        r = Atspi.Component.get_extents(node, Atspi.CoordType.SCREEN)
        line = f"{'  ' * depth}{role}\t{name}\t{r.x} {r.y} {r.width} {r.height}\t{flags}"
        if os.environ.get("UI_TREE_DESCRIPTIONS"):
            line += "\t" + " ".join((node.get_description() or "").split("\n"))
        out.append(line)
        for i in range(node.get_child_count()):
            dump(node.get_child_at_index(i), depth + 1, out)
    except Exception:  # objects can vanish while being read
        return


def emit(text):
    try:
        sys.stdout.write(text)
        sys.stdout.flush()
    except BrokenPipeError:
        # Python would raise again when it flushes at exit.
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())


def main():
    wanted = sys.argv[1] if len(sys.argv) > 1 else "corvane"
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == wanted:
            out = []
            dump(app, 0, out)
            emit("\n".join(out) + "\n")
            return 0
    return 2


if __name__ == "__main__":
    sys.exit(main())
