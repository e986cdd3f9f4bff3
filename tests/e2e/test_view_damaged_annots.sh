#!/usr/bin/env bash
# A page whose annotation list starts with an entry that is no annotation (a null): a click on
# the link after it turns to the link's page, with no error box.
source "$(dirname "$0")/e2e_lib.sh" "$@"

cp "$FIXTURES/bad_annots_null.pdf" "$DOCS/damaged.pdf"

start_session
start_app
open_files "$DOCS" damaged.pdf
wait_for 30 has_doc_windows 1 || fail "no document window"
enlarge_frame
wait_ui '^\s+label\tページ 1 / 2\t' 20 "the status bar does not show page 1 of 2"
find_page

# The link "Go to page 2": [72 700 272 720].
read -r x y <<<"$(page_point 150 710)"
xdotool mousemove --sync "$x" "$y" click 1
wait_ui '^\s+label\tページ 2 / 2\t' 20 "the click on the link did not turn to page 2"
! ui_has '^  alert\t' || fail "the click on the link showed an error box: $(ui | grep -A3 '^  alert' || true)"

close_app_and_check
echo "PASS"
