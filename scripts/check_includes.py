#!/usr/bin/env python3
"""Checks the direction of the #include lines under a source tree.

Every folder of the tree is a layer or, inside the shell, a room; a file may include its own
folder and the folders its row allows, nothing else. Files are also grouped into units (x.h with
x.cpp), and units of the shell that include each other round a circle fail too. Prints one line per fault,
naming the file, its line and the include; exits 1 when there is any.

Usage: check_includes.py [SRC_DIR]   (default: the src folder beside this script's folder)
"""
import os
import re
import sys

# Which folder may include which. A folder not listed here is itself a fault, so that a new one
# gets its row.
ALLOWED = {
    "platform": set(),
    "pdfium": {"platform"},
    "core": {"pdfium", "platform"},
    "control": {"core", "pdfium", "platform"},
    "cli": {"control", "core", "pdfium", "platform"},
    # The shell's rooms, from the top down: desktop over frame over recovery, recovery over
    # memory and documents (it saves work as documents do and writes state as memory does);
    # reading, memory and documents over app. Rooms on one floor do not include each other.
    "shell/app": {"control", "core", "pdfium", "platform"},
    "shell/documents": {"shell/app", "control", "core", "pdfium", "platform"},
    "shell/reading": {"shell/app", "control", "core", "pdfium", "platform"},
    "shell/memory": {"shell/app", "control", "core", "pdfium", "platform"},
    "shell/recovery": {"shell/documents", "shell/memory", "shell/app", "control", "core",
                       "pdfium", "platform"},
    "shell/frame": {"shell/recovery", "shell/documents", "shell/reading", "shell/memory",
                    "shell/app", "control", "core", "pdfium", "platform"},
    "shell/desktop": {"shell/frame", "shell/recovery", "shell/documents", "shell/reading",
                      "shell/memory", "shell/app", "control", "core", "pdfium", "platform"},
}

# Where units may not include each other round a circle. The document model's classes refer to
# each other by design (a document and its pages), and so do the page view and its accessible
# face; the shell's units are each a window, a pane or a service, and keep to one direction.
CIRCLE_FREE = ("shell/",)

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE = (".h", ".hpp", ".cpp", ".cc")


def folder_of(relpath):
    """The layer or room a path (relative to the tree) belongs to."""
    parts = relpath.split("/")
    if len(parts) >= 3 and parts[0] == "shell":
        return "shell/" + parts[1]
    return parts[0] if len(parts) > 1 else ""


def read_includes(src):
    """(file, line number, include, included file) for every include that names a file of the
    tree, by its path from the tree's root or beside the including file."""
    found = []
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith(SOURCE):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = m.group(1)
                    for candidate in (target, os.path.join(os.path.dirname(rel), target)):
                        candidate = os.path.normpath(candidate).replace(os.sep, "/")
                        if os.path.isfile(os.path.join(src, candidate)):
                            found.append((rel, number, target, candidate))
                            break
    return found


def unit(rel):
    return os.path.splitext(rel)[0]


def circles(edges):
    """The strongly connected groups of more than one unit (Tarjan's algorithm)."""
    graph = {}
    for a, b in edges:
        if a != b:
            graph.setdefault(a, set()).add(b)
            graph.setdefault(b, set())
    index, low, stack, on_stack, groups = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return groups


def check(src):
    faults = []
    includes = read_includes(src)
    for rel, number, target, included in includes:
        mine, theirs = folder_of(rel), folder_of(included)
        if mine not in ALLOWED:
            faults.append(f"{rel}:{number}: folder '{mine}' has no row in the include rules")
        elif theirs != mine and theirs not in ALLOWED[mine]:
            faults.append(f'{rel}:{number}: #include "{target}": {mine} may not include {theirs}')
    edges = {(unit(rel), unit(included)) for rel, _, _, included in includes
             if rel.startswith(CIRCLE_FREE) and included.startswith(CIRCLE_FREE)}
    for group in circles(edges):
        links = sorted(f'{rel}:{number}: #include "{target}"'
                       for rel, number, target, included in includes
                       if unit(rel) in group and unit(included) in group
                       and unit(rel) != unit(included))
        faults.append("circle of includes between " + ", ".join(group) + ":\n  " +
                      "\n  ".join(links))
    return faults


def main(argv):
    src = argv[1] if len(argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "src")
    faults = check(src)
    for fault in faults:
        print(fault)
    if faults:
        print(f"check_includes: {len(faults)} include(s) against the layout")
        return 1
    print("check_includes: every include follows the layout")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
