#!/usr/bin/env python3
"""bench/blocks_pdf.py FILE: writes the one-page document of bench/viewer.sh and bench/startup.sh."""
import os
import sys

sys.dont_write_bytecode = True  # nothing left behind in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fixtures"))
from make_heavy_page import write_pdf  # noqa: E402

# One A4 page: a checkerboard of large black squares, which no viewer's chrome resembles.
ops = "".join(f"{x} {y} 60 60 re " for y in range(80, 760, 120) for x in range(60, 540, 120))
content = ("0 g " + ops + "f").encode()
objects = [b"<< /Type /Catalog /Pages 2 0 R >>",
           b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
           b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R >>",
           b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream"]
write_pdf(sys.argv[1], objects, 1)
