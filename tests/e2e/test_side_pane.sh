#!/usr/bin/env bash
# The side pane and opening at a page: corvane --page 50 shows page 50; F9 opens the pane on
# its outline, F6 moves into it, a click on an entry turns to the entry's page, a click on the thumbnail of page 3
# shows page 3; a second corvane --page past the end hands its file to the running frame, which
# shows the last page. Outline entries are table cells to assistive technology. Screenshots of both tabs are saved as e2e-side-pane-outline.png and
# e2e-side-pane-pages.png in the build folder, for a person to look at.
source "$(dirname "$0")/e2e_lib.sh" "$@"

PAGES=120
# Entry k aims at page 1 + 2 (k - 1), in groups of 10 under "Group 1" ... "Group 6" (open).
python3 "$FIXTURES/make_fixtures.py" --many-pages $PAGES "$DOCS/book.pdf" --outline 60 \
  --outline-group 10 >/dev/null || fail "cannot make the document"
cp "$DOCS/book.pdf" "$DOCS/second.pdf"
shots=$(dirname "$BIN")
rm -f "$shots/e2e-side-pane-outline.png" "$shots/e2e-side-pane-pages.png"

status_is() { wait_ui "^\\s+label\\t$1\\t" 20 "the status bar does not show \"$1\""; }
frame_shot() {
  local fx fy fw fh
  read -r fx fy fw fh <<<"$(extents_of frame Corvane)"
  import -window root -crop "${fw}x$((fh + 30))+$fx+$((fy - 30))" +repage "$1" ||
    fail "no screenshot"
  echo "screenshot: $1"
}

start_session
start_app --page 50 "$DOCS/book.pdf"
wait_for 30 has_doc_windows 1 || fail "no document window"
status_is "ページ 50 / $PAGES"
enlarge_frame
ui_has '^\s+tree\t目次\t' && fail "the pane shows before F9"
click_at_centre "$(page_view_extents)"

xdotool key F9
wait_ui '^\s+tree\t目次\t' 10 "F9 did not show the outline"
wait_ui '^\s+page tab\t目次\t' 10 "the pane has no 目次 tab"
ui_has '^\s+page tab\tページ\t' || fail "the pane has no ページ tab"
# F6 takes the focus into the pane, where the entry holding page 50 is marked and in sight:
# Entry 25 (page 49).
xdotool key F6
wait_ui '^\s+table cell\tEntry 25\t[^\t]*\t[^\t]*focused' 10 "Entry 25 is not marked"
wait_ui '^\s+table cell\tEntry 30\t' 10 "the outline does not show Entry 30"
click_at_centre "$(extents_of 'table cell' 'Entry 30')"
status_is "ページ 59 / $PAGES"
frame_shot "$shots/e2e-side-pane-outline.png"

# Home and Enter in the tree: the first entry, "Group 1", at page 1.
xdotool key Home Return
status_is "ページ 1 / $PAGES"
click_at_centre "$(extents_of 'page tab' 'ページ')"
wait_ui '^\s+list\tページ\t' 10 "the ページ tab shows no list"
wait_ui '^\s+list item\tページ 3\t' 10 "the thumbnail of page 3 is not shown"
click_at_centre "$(extents_of 'list item' 'ページ 3')"
status_is "ページ 3 / $PAGES"
sleep 0.5  # for the person looking at the screenshot: the pictures are drawn when idle
frame_shot "$shots/e2e-side-pane-pages.png"

# A second start hands its file to this frame, with the page: past the end, the last one.
hand_over --page 500 "$DOCS/second.pdf"
wait_for 30 has_doc_windows 2 || fail "the running frame did not open the second file"
status_is "ページ $PAGES / $PAGES"

close_app_and_check
echo "PASS"
