#!/usr/bin/env bash
# Every kind of mark, made in the viewer and seen by other viewers: an underline and a
# strike-out over dragged text (context menu from the Menu key), a note with its comment
# (ノートを追加 and the comment editor) and ink drawn in pen mode, saved with Ctrl+S; a highlight
# on a page turned by /Rotate 90. corvane-pdf annotations lists each with its kind and its
# text, and poppler's pdftoppm and MuPDF's mutool draw both show each in its colour at its
# place, no black box. Marks that MuPDF made (make_foreign_marks.js) are listed in the 注釈
# tab, recoloured and deleted in the viewer, and mutool draw shows the saved change.
source "$(dirname "$0")/e2e_lib.sh" "$@"

cp "$FIXTURES/text.pdf" "$FIXTURES/rotated.pdf" "$DOCS/"
mutool run "$FIXTURES/make_foreign_marks.js" "$FIXTURES/text.pdf" "$DOCS/foreign.pdf" ||
  fail "mutool run could not make the marks of another program"
DPI=144

# Drags the mouse over text from page point X1 Y1 to X2 Y2 (page size in points after them).
drag_over() {
  local x1 y1 x2 y2
  read -r x1 y1 <<<"$(page_point "$1" "$2" "${5:-595}" "${6:-842}")"
  read -r x2 y2 <<<"$(page_point "$3" "$4" "${5:-595}" "${6:-842}")"
  xdotool mousemove --sync "$x1" "$y1" mousedown 1
  xdotool mousemove --sync $(((x1 * 3 + x2) / 4)) $(((y1 * 3 + y2) / 4))
  xdotool mousemove --sync "$x2" "$y2" mouseup 1
}

# Checks that the mark of kind Kind and text Text (a regular expression on marks_of's last
# field) is listed in colour Hex, and that both drawings of
# $WORK/<Name> show it in that colour; page height and rotation last.
check_drawn() {
  local file=$1 page=$2 name=$3 kind=$4 text=$5 hex=$6 height=${7:-842} rotate=${8:-0}
  local line l t r b listed
  line=$(marks_of "$file" "$page" | grep -P "^$kind .*$text\$" | head -1)
  [ -n "$line" ] || fail "no $kind $text in the saved file (marks: $(marks_of "$file" "$page"))"
  read -r _ l t r b listed _ <<<"$line"
  [ "$listed" = "#$hex" ] || fail "the $kind is listed in $listed, not #$hex ($line)"
  local drawer said
  for drawer in poppler mupdf; do
    said=$(mark_drawn "$WORK/$name-$drawer.ppm" "$hex" "$DPI" "$l" "$t" "$r" "$b" "$height" \
      "$rotate") || fail "$drawer does not draw the $kind ($line) in #$hex: $said"
    echo "$drawer draws the $kind at $l $t $r $b: $said"
  done
}

# Opens Name from $DOCS in the frame that show_document made large.
reopen() {
  open_files "$DOCS" "$1"
  wait_for 10 has_doc_windows 1 || fail "no document window for $1"
  find_page
}

start_session
start_app
show_document text.pdf
find_page

# "one two three four five six seven eight nine ten", Helvetica 12 at (72, 750): "two three"
# runs from about x 95 to 145. "Apple apple APPLE pineapple", Helvetica 12 at (72, 770):
# "APPLE" from about x 139 to 177. With a selection the menu holds コピー, すべて選択, ハイライト,
# 下線 and 取り消し線 first.
drag_over 97 754 143 754
context_menu_choose 4 key Menu
drag_over 140.5 774 176 774
context_menu_choose 5 key Menu

# A note on blank paper below the text: ノートを追加 opens the comment editor.
read -r nx ny <<<"$(page_point 480 520)"
context_menu_press 2 mousemove --sync "$nx" "$ny" click 3
wait_ui '^  dialog\tコメント\t.*active' 10 "ノートを追加 opened no comment editor"
wait_ui '^    text\t[^\t]*\t[^\t]*\t[^\t]*focused' 10 "the comment editor's text has no focus"
xdotool type --delay 15 "pinned by the viewer"
click_at_centre "$(extents_of 'push button' 'OK')"
wait_no_ui '^  dialog\tコメント\t' 10 "the comment editor did not close"
menu_closed

# ペン, then a stroke on blank paper; Esc leaves pen mode.
read -r px py <<<"$(page_point 300 300)"
context_menu_choose 3 mousemove --sync "$px" "$py" click 3
read -r ix1 iy1 <<<"$(page_point 120 300)"
read -r ix2 iy2 <<<"$(page_point 260 250)"
xdotool mousemove --sync "$ix1" "$iy1" mousedown 1
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove --sync $((ix1 + (ix2 - ix1) * step / 8)) $((iy1 + (iy2 - iy1) * step / 8))
done
xdotool mouseup 1 key Escape ctrl+s

has_four_marks() {
  local marks
  marks=$(marks_of "$DOCS/text.pdf")
  grep -q "^underline .* 'two three'$" <<<"$marks" &&
    grep -q "^strikeout .* 'APPLE'$" <<<"$marks" &&
    grep -q "^note .* 'pinned by the viewer'$" <<<"$marks" &&
    grep -q "^ink " <<<"$marks"
}
wait_for 30 has_four_marks ||
  fail "the saved file lacks a mark made in the viewer (marks: $(marks_of "$DOCS/text.pdf"))"
marks_of "$DOCS/text.pdf"

# A screen reader finds each mark on the page: its kind, and its comment or marked text.
marks_heard() {
  local tree
  tree=$(UI_TREE_DESCRIPTIONS=1 ui) || return 1
  grep -P '\t(下線|取り消し線|ノート|手書き)\t' <<<"$tree" >"$WORK/marks-heard.txt" || true
  grep -qP '\t下線\t.*\ttwo three$' "$WORK/marks-heard.txt" &&
    grep -qP '\t取り消し線\t.*\tAPPLE$' "$WORK/marks-heard.txt" &&
    grep -qP '\tノート\t.*\tpinned by the viewer$' "$WORK/marks-heard.txt" &&
    grep -qP '\t手書き\t' "$WORK/marks-heard.txt"
}
wait_for 20 marks_heard ||
  fail "the marks are not objects of the page for a screen reader (found: $(cat "$WORK/marks-heard.txt"))"
draw_both "$DOCS/text.pdf" 1 "$DPI" kinds
check_drawn "$DOCS/text.pdf" 1 kinds underline "'two three'" 1E88E5
check_drawn "$DOCS/text.pdf" 1 kinds strikeout "'APPLE'" E53935
check_drawn "$DOCS/text.pdf" 1 kinds note "'pinned by the viewer'" FFC107
check_drawn "$DOCS/text.pdf" 1 kinds ink "" 1565C0

# rotated.pdf page 1: MediaBox 400x600 turned by 90, shown 600x400. "Rotated page 1" is
# Helvetica 18 at (40, 540), so on the screen it runs downwards along x 536..553 of the shown
# page from y 40; "Rotated" ends at about y 103 (page points from the shown top).
xdotool key ctrl+F4
wait_for 10 has_doc_windows 0 || fail "the first window did not close"
reopen rotated.pdf
drag_over 545 $((400 - 42)) 545 $((400 - 101)) 600 400
xdotool key ctrl+shift+h ctrl+s
turned_highlight() { marks_of "$DOCS/rotated.pdf" | grep -q "^highlight .* 'Rotated'$"; }
wait_for 30 turned_highlight ||
  fail "no highlight over \"Rotated\" saved on the turned page (marks: $(marks_of "$DOCS/rotated.pdf"))"
draw_both "$DOCS/rotated.pdf" 1 "$DPI" rotated
check_drawn "$DOCS/rotated.pdf" 1 rotated highlight "'Rotated'" FFEB3B 600 90

# MuPDF's marks: a highlight over "quick brown" (#00CCFF) and a note (#FF00FF) by "MuPDF".
xdotool key ctrl+F4
wait_for 10 has_doc_windows 0 || fail "the second window did not close"
reopen foreign.pdf
xdotool key F9
click_at_centre "$(extents_of 'page tab' '注釈')"
wait_ui '^\s+list item\t1 ページ  ハイライト  \(MuPDF\) highlighted by mutool\t' 10 \
  "the 注釈 tab does not list MuPDF's highlight"
wait_ui '^\s+list item\t1 ページ  ノート  \(MuPDF\) note by mutool\t' 10 \
  "the 注釈 tab does not list MuPDF's note"
read -r _ hl ht hr hb _ <<<"$(marks_of "$DOCS/foreign.pdf" | grep '^highlight')"
read -r _ nl nt nr nb _ <<<"$(marks_of "$DOCS/foreign.pdf" | grep '^note')"
find_page
# Its menu recolours the highlight: 黄, 緑, ...
read -r hx hy <<<"$(rect_centre "$hl" "$ht" "$hr" "$hb")"
context_menu_choose 2 mousemove --sync "$hx" "$hy" click 3
# The note is chosen in the list and deleted by Delete in the view, where a click selects it.
click_at_centre "$(extents_of 'list item' '1 ページ  ノート[^\t]*')"
read -r cx cy <<<"$(rect_centre "$nl" "$nt" "$nr" "$nb")"
xdotool mousemove --sync "$cx" "$cy" click 1
xdotool key Delete
wait_no_ui '^\s+list item\t1 ページ  ノート' 10 "the 注釈 tab still lists the deleted note"
xdotool key ctrl+s
foreign_saved() {
  local marks
  marks=$(marks_of "$DOCS/foreign.pdf")
  grep -q "^highlight .* #66BB6A 'quick brown'$" <<<"$marks" && ! grep -q '^note' <<<"$marks"
}
wait_for 30 foreign_saved ||
  fail "the recoloured highlight and the deleted note were not saved (marks: $(marks_of "$DOCS/foreign.pdf"))"
mutool draw -q -r "$DPI" -c rgb -o "$WORK/foreign.ppm" "$DOCS/foreign.pdf" 1 2>/dev/null ||
  fail "mutool draw cannot draw the saved file"
said=$(mark_drawn "$WORK/foreign.ppm" 66BB6A "$DPI" "$hl" "$ht" "$hr" "$hb") ||
  fail "mutool draw shows no green in the recoloured highlight: $said"
mark_drawn "$WORK/foreign.ppm" 00CCFF "$DPI" "$hl" "$ht" "$hr" "$hb" >/dev/null &&
  fail "mutool draw still shows the highlight's old colour"
mark_drawn "$WORK/foreign.ppm" FF00FF "$DPI" "$nl" "$nt" "$nr" "$nb" >/dev/null &&
  fail "mutool draw still shows the deleted note"

close_app_and_check
echo "PASS"
