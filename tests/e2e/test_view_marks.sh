#!/usr/bin/env bash
# Marking up: text dragged over and Ctrl+Shift+H highlights it, Ctrl+S saves it, and the saved
# file shows the highlight in other viewers (poppler's pdftoppm and MuPDF's mutool draw: its
# colour inside its rectangle, no black box) and lists it with its text (corvane-pdf
# annotations). Ctrl+Z takes it back, and the window with an unsaved mark edit asks before it
# closes.
source "$(dirname "$0")/e2e_lib.sh" "$@"

cp "$FIXTURES/text.pdf" "$DOCS/text.pdf"

# The marks of the saved file, one line each: kind, rectangle (l t r b), text.
marks_of() {
  "$BIN/corvane-pdf" annotations "$1" | "$PYTHON" -c '
import json, sys
for a in json.load(sys.stdin)["pages"][0]["annotations"]:
    print(a["kind"], *a["rect"], repr(a["text"]))'
}
has_highlight() { marks_of "$1" | grep -q "^highlight .* 'quick brown'$"; }

# Whether the page drawn at 72 dpi in PPM holds the highlight's yellow along the line just
# below the top of rectangle L T R B (PDF points, A4 page).
yellow_inside() {
  ppm_python '
img = ppm(sys.argv[1])
l, t, r, b = map(float, sys.argv[2:6])
y = int(842 - t + 1.5)
hits = [x for x in range(int(l) + 1, int(r) - 1)
        if (lambda p: p[0] > 200 and p[1] > 180 and p[2] < 140)(px(img, x, y))]
black = [x for x in range(int(l) + 1, int(r) - 1) if max(px(img, x, y)) < 40]
sys.exit(0 if hits and len(black) < (r - l) / 2 else 1)
' "$@"
}

start_session
start_app
show_document text.pdf
find_page

# "The quick brown fox jumps over the lazy dog." Helvetica 16 at (72, 800): "quick brown"
# runs from about x 104 to 190.
read -r x1 y1 <<<"$(page_point 106 805)"
read -r x2 y2 <<<"$(page_point 188 805)"
xdotool mousemove --sync "$x1" "$y1" mousedown 1
xdotool mousemove --sync $((x1 + 10)) "$y1"
xdotool mousemove --sync "$x2" "$y2" mouseup 1
xdotool key ctrl+shift+h
xdotool key ctrl+s
wait_for 30 has_highlight "$DOCS/text.pdf" ||
  fail "Ctrl+Shift+H and Ctrl+S saved no highlight over \"quick brown\" (marks: $(marks_of "$DOCS/text.pdf"))"
read -r _ l t r b _ <<<"$(marks_of "$DOCS/text.pdf" | head -1)"
echo "highlight saved at $l $t $r $b"

pdftoppm -r 72 -f 1 -l 1 "$DOCS/text.pdf" "$WORK/poppler"
yellow_inside "$WORK"/poppler*.ppm "$l" "$t" "$r" "$b" || fail "pdftoppm draws no yellow in the highlight"
mutool draw -q -r 72 -c rgb -o "$WORK/mupdf.ppm" "$DOCS/text.pdf" 1
yellow_inside "$WORK/mupdf.ppm" "$l" "$t" "$r" "$b" || fail "mutool draw draws no yellow in the highlight"

# Undone, the window has an unsaved edit: closing asks first.
xdotool key ctrl+z
xdotool key ctrl+F4
wait_ui '^  alert\tCorvane\t' 10 "no question before closing a window with an unsaved mark edit"
click_at_centre "$(extents_of 'push button' '保存')"
wait_for 10 has_doc_windows 0 || fail "保存 did not close the window"
wait_for 30 eval '! has_highlight "$DOCS/text.pdf"' || fail "the undone highlight is still in the file"

close_app_and_check
echo "PASS"
