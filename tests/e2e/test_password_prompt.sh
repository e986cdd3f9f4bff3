#!/usr/bin/env bash
# A password-protected file asks for its password: a wrong one is asked again, the right one
# shows the page; キャンセル ends as without a question, in PDFium's error box with an empty
# window. Afterwards no file of the session and no log holds the password.
source "$(dirname "$0")/e2e_lib.sh" "$@"

PASSWORD=secret256
WRONG=notthe1password
cp "$FIXTURES/aes256.pdf" "$DOCS/locked.pdf"
cp "$FIXTURES/aes256.pdf" "$DOCS/kept-shut.pdf"

# Waits for the password question about File; Retry set: the one after a wrong password.
wait_question() {
  local file=$1 retry=${2:-}
  wait_ui '^  dialog\tパスワード\t' 10 "no password question for $file"
  if [ -n "$retry" ]; then
    wait_ui "^\\s+label\\tパスワードが正しくありません。" 10 "a wrong password was not said to be wrong"
  else
    wait_ui "^\\s+label\\t${file//./\\.} はパスワードで保護されています。" 10 \
      "the question does not name $file"
  fi
  wait_ui '^\s+push button\tOK\t' 5 "the question has no OK button"
  wait_ui '^\s+push button\tキャンセル\t' 5 "the question has no キャンセル button"
  wait_ui '^\s+password text\t[^\t]*\t[^\t]*\t[^\t]*focused' 10 "the password field has no focus"
}

start_session
start_app

open_files "$DOCS" locked.pdf
wait_question locked.pdf
xdotool type --delay 30 "$WRONG"
xdotool key Return
wait_question locked.pdf retry
xdotool type --delay 30 "$PASSWORD"
xdotool key Return
wait_no_ui '^  dialog\tパスワード\t' 10 "the right password did not close the question"
! ui_has '^  alert\t' || fail "an error box came with the right password"
wait_for 10 has_doc_windows 1 || fail "no document window"
[ "$(doc_windows | cut -f1)" = "$DOCS/locked.pdf" ] || fail "the window is not titled with the path"
enlarge_frame
# The screenshot shows the page (not only the gray background), with its text.
find_page
[ "$PAGE_H" -gt "$PAGE_W" ] || fail "the page shown is not the A4 portrait first page (${PAGE_W}x$PAGE_H)"
ink=$(ppm_python '
img = ppm(sys.argv[1])
x, y, w, h = map(int, sys.argv[2:6])
print(sum(1 for yy in range(y, y + h // 6) for xx in range(x, x + w) if max(px(img, xx, yy)) < 100))
' "$SCREEN" "$PAGE_X" "$PAGE_Y" "$PAGE_W" "$PAGE_H")
[ "$ink" -gt 100 ] || fail "the page's heading does not show ($ink dark pixels)"
echo "page ${PAGE_W}x$PAGE_H at $PAGE_X,$PAGE_Y with $ink dark pixels in its top sixth"

# キャンセル: PDFium's message in the error box, the window stays, empty.
open_files "$DOCS" kept-shut.pdf
wait_question kept-shut.pdf
xdotool key Escape
wait_ui '^  alert\tCorvane\t' 10 "キャンセル gave no error box"
wait_ui '^\s+label\tPassword required oder invalid password\t' 5 "the error box lacks PDFium's message"
xdotool key Return
wait_no_ui '^  alert\t' 10 "Enter did not close the error box"
wait_for 10 has_doc_windows 2 || fail "the cancelled file's window did not stay"
doc_windows | cut -f1 | grep -qx "$DOCS/kept-shut.pdf" || fail "no window titled $DOCS/kept-shut.pdf"

close_app_and_check
# Nothing the session left, its log included, holds either password; nor did the command line.
found=$(grep -rlaF -e "$PASSWORD" -e "$WRONG" "$WORK" 2>/dev/null || true)
[ -z "$found" ] || fail "the password was written to: $found"
echo "PASS"
