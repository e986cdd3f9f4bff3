#!/usr/bin/env bash
# A file that is not a valid PDF shows the error box with PDFium's message; its window stays,
# titled with the path.
source "$(dirname "$0")/e2e_lib.sh" "$@"

cp "$FIXTURES/corrupt.pdf" "$DOCS/corrupt.pdf"

start_session
start_app
open_files "$DOCS" corrupt.pdf
wait_ui '^  alert\tCorvane\t' 10 "no error box"
wait_ui '^\s+label\tFile is not a PDF document or is corrupted\t' 5 "the error box lacks PDFium's message"
ui_has '^\s+push button\tOK\t' || fail "the error box has no OK button"
box=$(xdotool search --onlyvisible --pid "$APP_PID" --name '^Corvane$' | grep -v "^$FRAME\$" | sed -n 1p)
[ -n "$box" ] || fail "the error box is no window of its own"

xdotool key Return
wait_no_ui '^  alert\t' 10 "Enter did not close the error box"
[ "$(doc_windows | cut -f1)" = "$DOCS/corrupt.pdf" ] || fail "the window of the corrupt file did not stay"

close_app_and_check
echo "PASS"
