#!/usr/bin/env python3
"""The include check on small trees of its own: a tree that keeps the layout passes, and each
kind of wrong include fails with the file, its line and the include named."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                      "check_includes.py")

# A tree that keeps every rule: each layer includes downwards, the shell's rooms from the top
# down, a room includes itself, and an include outside the tree is left alone.
GOOD = {
    "platform/errors.h": "#include <string>\n",
    "pdfium/binding.cpp": '#include "platform/errors.h"\n',
    "core/page.h": '#include "pdfium/binding.h"\n',
    "pdfium/binding.h": "",
    "core/document.h": '#include "core/page.h"\n',
    "core/page.cpp": '#include "core/document.h"\n#include "core/page.h"\n',
    "control/pdf_control.h": '#include "core/document.h"\n',
    "cli/main.cpp": '#include "control/pdf_control.h"\n#include "args.h"\n',
    "cli/args.h": "",
    "shell/app/application.h": '#include "control/pdf_control.h"\n',
    "shell/reading/find_bar.h": '#include "shell/app/application.h"\n',
    "shell/reading/find_bar.cpp": '#include "shell/reading/find_bar.h"\n#include "x.moc"\n',
    "shell/memory/store.h": '#include "shell/app/application.h"\n',
    "shell/documents/saver.h": "",
    "shell/recovery/journal.h": '#include "shell/documents/saver.h"\n#include "shell/memory/store.h"\n',
    "shell/frame/window.h": '#include "shell/reading/find_bar.h"\n#include "shell/memory/store.h"\n',
    "shell/frame/frame.cpp": '#include "shell/frame/window.h"\n#include "shell/documents/saver.h"\n'
                             '#include "shell/recovery/journal.h"\n',
    "shell/desktop/main.cpp": '#include "shell/frame/window.h"\n#include "core/page.h"\n',
}


def run(tree):
    with tempfile.TemporaryDirectory() as src:
        for rel, text in tree.items():
            path = os.path.join(src, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, src], capture_output=True, text=True)
        return done.returncode, done.stdout


class CheckIncludesTest(unittest.TestCase):
    def test_a_tree_that_keeps_the_layout_passes(self):
        code, out = run(GOOD)
        self.assertEqual(code, 0, out)

    def test_each_wrong_include_fails_naming_file_line_and_include(self):
        cases = [
            # (file, its text, what the report must say)
            ("core/bad.cpp", '#include "core/page.h"\n#include "control/pdf_control.h"\n',
             'core/bad.cpp:2: #include "control/pdf_control.h": core may not include control'),
            ("platform/bad.h", '#include "pdfium/binding.h"\n',
             'platform/bad.h:1: #include "pdfium/binding.h": platform may not include pdfium'),
            ("cli/bad.cpp", '#include "shell/app/application.h"\n',
             'cli/bad.cpp:1: #include "shell/app/application.h": cli may not include shell/app'),
            ("control/bad.h", '#include "shell/frame/window.h"\n',
             'control/bad.h:1: #include "shell/frame/window.h": control may not include shell/frame'),
            # A lower room reaching up.
            ("shell/documents/up.cpp", '#include "shell/frame/window.h"\n',
             'shell/documents/up.cpp:1: #include "shell/frame/window.h": '
             'shell/documents may not include shell/frame'),
            ("shell/app/up.h", '\n\n#include "shell/reading/find_bar.h"\n',
             'shell/app/up.h:3: #include "shell/reading/find_bar.h": shell/app may not include shell/reading'),
            ("shell/frame/up.cpp", '#include "shell/desktop/main.h"\n',
             'shell/frame/up.cpp:1: #include "shell/desktop/main.h": shell/frame may not include shell/desktop'),
            # The recovery room sits above saving and state, below the frame.
            ("shell/documents/back.cpp", '#include "shell/recovery/journal.h"\n',
             'shell/documents/back.cpp:1: #include "shell/recovery/journal.h": '
             'shell/documents may not include shell/recovery'),
            ("shell/memory/back.cpp", '#include "shell/recovery/journal.h"\n',
             'shell/memory/back.cpp:1: #include "shell/recovery/journal.h": '
             'shell/memory may not include shell/recovery'),
            ("shell/recovery/up.cpp", '#include "shell/frame/window.h"\n',
             'shell/recovery/up.cpp:1: #include "shell/frame/window.h": '
             'shell/recovery may not include shell/frame'),
            # Rooms on one floor.
            ("shell/reading/side.cpp", '#include "shell/memory/store.h"\n',
             'shell/reading/side.cpp:1: #include "shell/memory/store.h": '
             'shell/reading may not include shell/memory'),
            # A folder the rules do not know.
            ("shell/misc/x.cpp", '#include "core/page.h"\n',
             "shell/misc/x.cpp:1: folder 'shell/misc' has no row in the include rules"),
        ]
        for rel, text, expected in cases:
            with self.subTest(rel=rel):
                tree = dict(GOOD)
                tree[rel] = text
                tree.setdefault("shell/desktop/main.h", "")
                code, out = run(tree)
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)

    def test_a_circle_inside_a_room_fails_and_names_its_includes(self):
        tree = dict(GOOD)
        tree["shell/frame/guard.h"] = ""
        tree["shell/frame/guard.cpp"] = '#include "shell/frame/guard.h"\n#include "shell/frame/frame.h"\n'
        tree["shell/frame/frame.h"] = ""
        tree["shell/frame/frame.cpp"] = '#include "shell/frame/frame.h"\n#include "shell/frame/guard.h"\n'
        code, out = run(tree)
        self.assertEqual(code, 1, out)
        self.assertIn("circle of includes between shell/frame/frame, shell/frame/guard", out)
        self.assertIn('shell/frame/frame.cpp:2: #include "shell/frame/guard.h"', out)
        self.assertIn('shell/frame/guard.cpp:2: #include "shell/frame/frame.h"', out)

    def test_the_project_tree_passes(self):
        done = subprocess.run([sys.executable, SCRIPT], capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stdout)


if __name__ == "__main__":
    unittest.main()
