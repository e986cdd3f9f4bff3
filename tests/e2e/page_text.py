#!/usr/bin/python3
"""Reads and drives the page view of the running corvane through AT-SPI, as a screen reader does.

Usage: page_text.py COMMAND [ARGS]
  name                 the view's accessible name ("ページ 1 / 3")
  text                 the whole text of the page shown
  find WORD            the offsets "start end" of the first WORD in the text
  extents START END    the screen rectangle "x y w h" covering characters START..END-1
  select START END     selects characters START..END-1 through the text interface
  selection            the selection "start end" (nothing when there is none)
  links                one line per link child: name<TAB>description<TAB>x y w h
  press INDEX          does the first action of link INDEX
  listen FILE SECONDS  writes the view's name and text events to FILE, one a line, for SECONDS
Exit status 2 when there is no page view (yet).
"""
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402


def find_view(node, depth=0):
    try:
        if node.get_role() == Atspi.Role.DOCUMENT_FRAME and \
                node.get_state_set().contains(Atspi.StateType.SHOWING):
            return node
        if depth > 20:
            return None
        for i in range(node.get_child_count()):
            found = find_view(node.get_child_at_index(i), depth + 1)
            if found is not None:
                return found
    except Exception:  # objects can vanish while being read
        return None
    return None


def page_view():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == "corvane":
            return find_view(app)
    return None


def links(view):
    return [view.get_child_at_index(i) for i in range(view.get_child_count())
            if view.get_child_at_index(i).get_role() == Atspi.Role.LINK]


def listen(path, seconds):
    out = open(path, "a", buffering=1)

    def on_event(event):
        source = event.source
        try:
            if source is None or source.get_role() != Atspi.Role.DOCUMENT_FRAME:
                return
            if event.type.startswith("object:property-change:accessible-name"):
                out.write(f"name\t{source.get_name()}\n")
            elif event.type.startswith("object:text-changed"):
                text = event.any_data if isinstance(event.any_data, str) else ""
                out.write(f"{event.type}\t{event.detail1}\t{event.detail2}\t{text[:40]!r}\n")
        except Exception:
            pass

    listener = Atspi.EventListener.new(on_event)
    listener.register("object:property-change:accessible-name")
    listener.register("object:text-changed")
    out.write("ready\n")
    GLib.timeout_add_seconds(seconds, lambda: Atspi.event_quit() or False)
    Atspi.event_main()


def main():
    command, args = sys.argv[1], sys.argv[2:]
    if command == "listen":
        listen(args[0], int(args[1]))
        return 0
    view = page_view()
    if view is None:
        return 2
    text = view  # the accessible object is its own text interface
    if command == "name":
        print(view.get_name())
    elif command == "text":
        sys.stdout.write(Atspi.Text.get_text(text, 0, Atspi.Text.get_character_count(text)))
    elif command == "find":
        whole = Atspi.Text.get_text(text, 0, Atspi.Text.get_character_count(text))
        start = whole.find(args[0])
        if start < 0:
            return 1
        print(start, start + len(args[0]))
    elif command == "extents":
        left = top = 1 << 30
        right = bottom = -(1 << 30)
        for offset in range(int(args[0]), int(args[1])):
            r = Atspi.Text.get_character_extents(text, offset, Atspi.CoordType.SCREEN)
            if r.width <= 0 or r.height <= 0:
                continue
            left, top = min(left, r.x), min(top, r.y)
            right, bottom = max(right, r.x + r.width), max(bottom, r.y + r.height)
        if right < left:
            return 1
        print(left, top, right - left, bottom - top)
    elif command == "select":
        if Atspi.Text.get_n_selections(text) > 0:
            ok = Atspi.Text.set_selection(text, 0, int(args[0]), int(args[1]))
        else:
            ok = Atspi.Text.add_selection(text, int(args[0]), int(args[1]))
        return 0 if ok else 1
    elif command == "selection":
        if Atspi.Text.get_n_selections(text) > 0:
            r = Atspi.Text.get_selection(text, 0)
            print(r.start_offset, r.end_offset)
    elif command == "links":
        for link in links(view):
            r = Atspi.Component.get_extents(link, Atspi.CoordType.SCREEN)
            print(f"{link.get_name()}\t{link.get_description()}\t{r.x} {r.y} {r.width} {r.height}")
    elif command == "press":
        link = links(view)[int(args[0])]
        return 0 if Atspi.Action.do_action(link, 0) else 1
    else:
        print(__doc__, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
