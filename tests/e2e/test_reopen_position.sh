#!/usr/bin/env bash
# A document reopens where it was left: after the frame was closed, and after the program was
# killed two seconds after a page turn. The desktop's recent list gets the file and keeps
# another program's entry; a damaged state file is set aside and the program starts anyway.
source "$(dirname "$0")/e2e_lib.sh" "$@"

cp "$FIXTURES/multipage.pdf" "$DOCS/doc.pdf"
mkdir -p "$(dirname "$RECENT_LIST")"
cp "$FIXTURES/recently-used.xbel" "$RECENT_LIST"
# Everything up to the closing tag, before which corvane adds its own entry.
foreign=$(head -n -1 "$RECENT_LIST")
foreign_lines=$(wc -l <"$RECENT_LIST")

status_is() { wait_ui "^\\s+label\\t$1\\t" 15 "the status bar does not show \"$1\""; }
zoom_label() { ui | grep -oP '^\s+label\t\K\d+%(?=\t)' | head -1; }
# Starts corvane on the document and gives its view the keyboard.
open_doc() {
  start_app "$DOCS/doc.pdf"
  wait_for 30 has_doc_windows 1 || fail "no document window"
  VIEW=$(page_view_extents) || fail "no page view"
  click_at_centre "$VIEW"
}

# 1. Page 3, zoomed in; the frame closes.
start_session
open_doc
status_is "ページ 1 / 4"
xdotool key Next Next
status_is "ページ 3 / 4"
fitted=$(zoom_label)
xdotool key ctrl+plus
wait_for 10 bash -c '[ "$1" != "$(ui | grep -oP "^\s+label\t\K\d+%(?=\t)" | head -1)" ]' _ "$fitted" ||
  fail "Ctrl+Plus did not zoom"
zoomed=$(zoom_label)
close_app_and_check
[ -s "$STATE_FILE" ] || fail "nothing was remembered in $STATE_FILE"
grep -qF "$DOCS/doc.pdf" "$STATE_FILE" || fail "the state does not name the document"
grep -qF "file://$DOCS/doc.pdf" "$RECENT_LIST" || fail "the desktop's recent list lacks the document"
[ "$(head -n $((foreign_lines - 1)) "$RECENT_LIST")" = "$foreign" ] || fail "another program's entry changed"

open_doc
status_is "ページ 3 / 4"
[ "$(zoom_label)" = "$zoomed" ] || fail "the zoom came back as $(zoom_label), not $zoomed"

# 2. Back to the whole page, one page back, and killed two seconds after the turn.
xdotool key ctrl+0
status_is "$fitted"
xdotool key Prior
status_is "ページ 2 / 4"
fitted2=$(zoom_label)
sleep 2
kill -9 "$APP_PID"
wait "$APP_PID" 2>/dev/null || true
APP_PID=
[ -z "$(unexpected_writes)" ] || fail "the killed program left files: $(unexpected_writes)"
open_doc
status_is "ページ 2 / 4"
status_is "$fitted2"
close_app_and_check

# 3. A damaged state file: set aside, no message, the document opens at its start.
printf '{"corvane-positions": 1, "files": [{"path": ' >"$STATE_FILE"
damaged=$(cat "$STATE_FILE")
ALLOWED_WRITES+=("$STATE_FILE.damaged")
open_doc
status_is "ページ 1 / 4"
! ui_has '^  alert\t' || fail "a damaged state file showed a message"
[ "$(cat "$STATE_FILE.damaged" 2>/dev/null)" = "$damaged" ] || fail "the damaged file was not set aside"
close_app_and_check
grep -qF "$DOCS/doc.pdf" "$STATE_FILE" || fail "no new state after the damaged one"
echo "PASS"
