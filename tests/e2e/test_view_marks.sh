#!/usr/bin/env bash
# Marking up: text dragged over and Ctrl+Shift+H highlights it, Ctrl+S saves it, and the saved
# file shows the highlight in other viewers (poppler's pdftoppm and MuPDF's mutool draw: its
# colour inside its rectangle, no black box) and lists it with its text (corvane-pdf
# annotations). Its menu recolours it; Ctrl+Z takes that back, and the window with an unsaved
# mark edit asks before it closes. Reopened, a click and Delete remove it.
source "$(dirname "$0")/e2e_lib.sh" "$@"

cp "$FIXTURES/text.pdf" "$DOCS/text.pdf"

has_highlight() { marks_of "$1" | grep -q "^highlight .* 'quick brown'$"; }
# Whether the page drawn at 72 dpi in PPM holds colour Hex inside rectangle L T R B.
colour_inside() { mark_drawn "$1" "$2" 72 "$3" "$4" "$5" "$6" >/dev/null; }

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
colour_inside "$WORK"/poppler*.ppm FFEB3B "$l" "$t" "$r" "$b" || fail "pdftoppm draws no yellow in the highlight"
mutool draw -q -r 72 -c rgb -o "$WORK/mupdf.ppm" "$DOCS/text.pdf" 1
colour_inside "$WORK/mupdf.ppm" FFEB3B "$l" "$t" "$r" "$b" || fail "mutool draw draws no yellow in the highlight"

# The mark's own menu recolours it: 黄, 緑, ... by keys.
color_of_highlight() {
  "$BIN/corvane-pdf" annotations "$1" | "$PYTHON" -c '
import json, sys
print(" ".join(a["color"] for a in json.load(sys.stdin)["pages"][0]["annotations"]))'
}
color_is() { [ "$(color_of_highlight "$1")" = "$2" ]; }
read -r mx my <<<"$(rect_centre "$l" "$t" "$r" "$b")"
context_menu_choose 2 mousemove --sync "$mx" "$my" click 3
xdotool key ctrl+s
wait_for 30 color_is "$DOCS/text.pdf" "#66BB6A" ||
  fail "緑 did not recolour the saved highlight ($(color_of_highlight "$DOCS/text.pdf"))"
mutool draw -q -r 72 -c rgb -o "$WORK/green.ppm" "$DOCS/text.pdf" 1
colour_inside "$WORK/green.ppm" 66BB6A "$l" "$t" "$r" "$b" || fail "mutool draw shows no green"

# Undone, the window has an unsaved edit: closing asks first, and 保存 keeps the undo.
xdotool key ctrl+z
xdotool key ctrl+F4
wait_ui '^  alert\tCorvane\t' 10 "no question before closing a window with an unsaved mark edit"
click_at_centre "$(extents_of 'push button' '保存')"
wait_for 10 has_doc_windows 0 || fail "保存 did not close the window"
wait_for 30 color_is "$DOCS/text.pdf" "#FFEB3B" || fail "the undone colour was not saved"

# Reopened, the highlight is selected by a click and deleted with Delete.
open_files "$DOCS" text.pdf
wait_for 10 has_doc_windows 1 || fail "no document window after reopening"
find_page
xdotool mousemove --sync "$mx" "$my" click 1
xdotool key Delete ctrl+s
wait_for 30 eval '! has_highlight "$DOCS/text.pdf"' || fail "Delete and Ctrl+S left the highlight"

close_app_and_check
echo "PASS"
