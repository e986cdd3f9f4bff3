#!/usr/bin/env bash
# Nothing a reader made is lost: a highlight and text typed into a field survive kill -9 and
# SIGTERM (which ends the program promptly without a question) and come back at the next start
# on 復元, counted as unsaved so that Ctrl+S writes them; 破棄 drops them and the file opens as it
# is; work kept for a file changed on disk since is never mixed into it; the close question
# after marks alone names the marks.
source "$(dirname "$0")/e2e_lib.sh" "$@"

RECOVERY=$APP_HOME/.local/state/corvane/recovery
cp "$FIXTURES/forms.pdf" "$DOCS/forms.pdf"

field_value() {
  "$BIN/corvane-pdf" fields "$1" | "$PYTHON" -c '
import json, sys
print(next(f["value"] for f in json.load(sys.stdin) if f["name"] == sys.argv[1]))' "$2"
}
value_is() { [ "$(field_value "$1" "$2")" = "$3" ]; }
has_name_highlight() { marks_of "$1" | grep -q "^highlight .* 'Name'$"; }
# The second line of every entry: what it holds.
entry_headers() {
  find "$RECOVERY" -maxdepth 1 -name '*.entry' -exec sed -n 2p {} \; 2>/dev/null || true
  [ ! -s "$WORK/entry.pdf" ] || echo "name: \"$(field_value "$WORK/entry.pdf" name)\", marks: $(marks_of "$WORK/entry.pdf")"
}
entries() { find "$RECOVERY" -maxdepth 1 -name '*.entry' 2>/dev/null | wc -l; }
# Whether the entry on disk holds Count mark edits, form input, a highlight over "Name" and
# Value in the field "name": its document (after the two lines at its top) read by corvane-pdf.
entry_shows() {
  local entry
  entry=$(find "$RECOVERY" -maxdepth 1 -name '*.entry' | head -1)
  [ -n "$entry" ] && sed -n 2p "$entry" | grep -q "\"mark_edits\":$1" || return 1
  tail -n +3 "$entry" >"$WORK/entry.pdf"
  value_is "$WORK/entry.pdf" name "$2" && has_name_highlight "$WORK/entry.pdf"
}

# Highlights the label "Name" (Helvetica 12 at (72, 746)).
highlight_name() {
  local x1 y1 x2 y2
  read -r x1 y1 <<<"$(page_point 73 750)"
  read -r x2 y2 <<<"$(page_point 104 750)"
  xdotool mousemove --sync "$x1" "$y1" mousedown 1
  xdotool mousemove --sync $((x1 + 5)) "$y1"
  xdotool mousemove --sync "$x2" "$y2" mouseup 1
  xdotool key ctrl+shift+h
}
# Highlights "Name" and types " Kept" at the end of the field "name" [200 740 400 764], leaving
# the field by a click on the empty page beside the fields.
highlight_and_type() {
  highlight_name
  click_field 300 752
  xdotool key End
  xdotool type --delay 40 " Kept"
  click_field 500 150
}

# Starts corvane on forms.pdf and answers the recovery question, which must come, with Answer.
start_and_answer() {
  local text=$1 answer=$2
  launch_app "$DOCS/forms.pdf"
  wait_ui '^  alert\tCorvane\t' 30 "no question about the unsaved work at the start"
  wait_ui "^\\s+label\\t$text" 5 "the question does not say \"$text\""
  ui_has '^\s+push button\t破棄\t' || fail "the question has no 破棄 button"
  click_at_centre "$(extents_of 'push button' "$answer")"
  wait_no_ui '^  alert\t' 10 "$answer did not close the question"
  wait_for 10 has_doc_windows 1 || fail "no document window after $answer"
  find_frame
  find_page
}

start_session
start_app
show_document forms.pdf

# kill -9: the work is on disk already, and 復元 then Ctrl+S writes it into the file.
highlight_and_type
wait_for 30 entry_shows 1 "Alice Kept" || fail "no entry with the highlight and the typed text (entries: $(entry_headers))"
kill -9 "$APP_PID"
wait "$APP_PID" 2>/dev/null || true
APP_PID=
value_is "$DOCS/forms.pdf" name Alice || fail "the file changed before any save"
start_and_answer '保存されていない変更があります（注釈 1 件、フォームの入力）。復元しますか\?' 復元
xdotool key ctrl+s
wait_for 30 value_is "$DOCS/forms.pdf" name "Alice Kept" ||
  fail "復元 and Ctrl+S did not save the typed text (name: \"$(field_value "$DOCS/forms.pdf" name)\")"
wait_for 10 has_name_highlight "$DOCS/forms.pdf" ||
  fail "復元 and Ctrl+S did not save the highlight (marks: $(marks_of "$DOCS/forms.pdf"))"
wait_for 10 eval '[ "$(entries)" -eq 0 ]' || fail "the entry stayed after the save"
echo "restored after kill -9 and saved"

# SIGTERM: no question, a prompt end, the work back at the next start; 破棄 drops it.
highlight_and_type
wait_for 30 entry_shows 1 "Alice Kept Kept" || fail "no entry for the second edits (entries: $(entry_headers))"
kill -TERM "$APP_PID"
started=$(date +%s%N)
wait_for 30 eval '! kill -0 "$APP_PID"' || fail "corvane did not end after SIGTERM"
ended=$(date +%s%N)
status=0
wait "$APP_PID" || status=$?
APP_PID=
[ $status -eq 0 ] || fail "corvane ended with status $status after SIGTERM"
echo "ended $(((ended - started) / 1000000)) ms after SIGTERM, without a question"
start_and_answer '保存されていない変更があります（注釈 1 件、フォームの入力）。復元しますか\?' 破棄
wait_for 10 eval '[ "$(entries)" -eq 0 ]' || fail "破棄 left the entry"
value_is "$DOCS/forms.pdf" name "Alice Kept" || fail "破棄 changed the file"

# A file changed on disk meanwhile is never mixed with the work kept for it.
highlight_and_type
wait_for 30 entry_shows 1 "Alice Kept Kept" || fail "no entry for the third edits (entries: $(entry_headers))"
kill -9 "$APP_PID"
wait "$APP_PID" 2>/dev/null || true
APP_PID=
"$BIN/corvane-pdf" fill "$DOCS/forms.pdf" --out "$WORK/other.pdf" name=Other >/dev/null
mv "$WORK/other.pdf" "$DOCS/forms.pdf"
start_and_answer 'forms\.pdf は、保存されていない変更（注釈 1 件、フォームの入力）が記録されたあとで変更されています。' 破棄
wait_for 10 eval '[ "$(entries)" -eq 0 ]' || fail "破棄 left the entry of the changed file"
value_is "$DOCS/forms.pdf" name Other || fail "the kept work was mixed into the changed file"
# The window holds the file as it is: nothing unsaved to ask about.
xdotool key ctrl+F4
wait_for 10 has_doc_windows 0 || fail "the window opened after 破棄 holds unsaved work"
open_files "$DOCS" forms.pdf
wait_for 10 has_doc_windows 1 || fail "no document window after reopening"
find_page

# Marks alone: the close question names the marks.
highlight_name
xdotool key ctrl+F4
wait_ui '^  alert\tCorvane\t' 10 "no question before closing a window with a new mark"
wait_ui '^\s+label\tforms\.pdf の注釈は保存されていません。' 5 "the question does not name the marks"
click_at_centre "$(extents_of 'push button' 保存しない)"
wait_for 10 has_doc_windows 0 || fail "保存しない did not close the window"
wait_for 10 eval '[ "$(entries)" -eq 0 ]' || fail "保存しない left the entry"

close_app_and_check

# A damaged entry is set aside with a notice, and the start goes on: the file opens as it is.
printf 'not an entry' >"$RECOVERY/1.1.1-1.entry"
launch_app "$DOCS/forms.pdf"
wait_ui '^\s+label\t復旧用の記録 1\.1\.1-1\.entry は使えません（復旧用の記録ではありません）' 30 \
  "no notice of the damaged entry"
wait_for 10 has_doc_windows 1 || fail "the file did not open after the damaged entry"
ui_lacks '^\s+push button\t復元\t' || fail "a damaged entry was offered"
[ "$(cat "$RECOVERY/damaged/1.1.1-1.entry")" = "not an entry" ] || fail "the damaged entry was not set aside"
[ "$(entries)" -eq 0 ] || fail "the damaged entry is still among the entries"
kill -TERM "$APP_PID"
status=0
wait "$APP_PID" || status=$?
APP_PID=
[ $status -eq 0 ] || fail "corvane ended with status $status after SIGTERM"
echo "PASS"
