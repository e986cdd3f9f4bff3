#!/usr/bin/env bash
# Keeping what the reader typed: Ctrl+S writes the form's values into the file, and the window,
# whose own save is no foreign change, stays open and watched. A window with unsaved input asks
# before Ctrl+F4 closes it: キャンセル keeps it, 保存しない closes it and writes nothing.
source "$(dirname "$0")/e2e_lib.sh" "$@"

cp "$FIXTURES/forms.pdf" "$DOCS/forms.pdf"

# The value of the form field Name in File, as corvane-pdf reads it.
field_value() {
  "$BIN/corvane-pdf" fields "$1" | "$PYTHON" -c '
import json, sys
print(next(f["value"] for f in json.load(sys.stdin) if f["name"] == sys.argv[1]))' "$2"
}
value_is() { [ "$(field_value "$1" "$2")" = "$3" ]; }

# Answers the close question with the button captioned Answer.
answer_question() {
  wait_ui '^  alert\tCorvane\t' 10 "no question before closing"
  wait_ui '^\s+label\tforms\.pdf のフォームに入力した内容は保存されていません。' 5 \
    "the question does not name the file"
  local button
  for button in 保存 保存しない キャンセル; do
    ui_has "^\\s+push button\\t$button\\t" || fail "the question has no $button button"
  done
  click_at_centre "$(extents_of 'push button' "$1")"
  wait_no_ui '^  alert\t' 10 "$1 did not close the question"
}

start_session
start_app
show_document forms.pdf

# "notes" [200 640 400 720] is empty; typed text and Ctrl+S reach the file.
click_field 300 680
xdotool type --delay 40 "Typed note"
xdotool key ctrl+s
wait_for 30 value_is "$DOCS/forms.pdf" notes "Typed note" ||
  fail "Ctrl+S did not save the typed text (notes: \"$(field_value "$DOCS/forms.pdf" notes)\")"
echo "saved: notes = \"$(field_value "$DOCS/forms.pdf" notes)\""

# More input; the window is still there to ask about it.
has_doc_windows 1 || fail "saving closed the window"
click_field 300 752
xdotool key End
xdotool type --delay 40 "Z"
xdotool key ctrl+F4
answer_question キャンセル
has_doc_windows 1 || fail "キャンセル closed the window"

# Saved again, then the file goes: the watcher still closes the window.
xdotool key ctrl+s
wait_for 30 value_is "$DOCS/forms.pdf" name "AliceZ" || fail "the second Ctrl+S did not save"
has_doc_windows 1 || fail "saving closed the window"
rm "$DOCS/forms.pdf"
wait_for 30 has_doc_windows 0 || fail "deleting the saved file did not close its window"

# 保存しない: the window closes and the file keeps its old values.
cp "$FIXTURES/forms.pdf" "$DOCS/forms.pdf"
open_files "$DOCS" forms.pdf
wait_for 10 has_doc_windows 1 || fail "no document window"
find_page
click_field 300 680
xdotool type --delay 40 "Dropped"
xdotool key ctrl+F4
answer_question 保存しない
wait_for 10 has_doc_windows 0 || fail "保存しない did not close the window"
value_is "$DOCS/forms.pdf" notes "" || fail "保存しない wrote the file"

close_app_and_check
echo "PASS"
