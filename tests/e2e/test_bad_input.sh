#!/usr/bin/env bash
# Bad files chosen in the Open dialog, as a user picks them: each gives its message (or the
# silence of a zero-byte file) and its own empty window titled with the path; nothing hangs or
# eats memory; the good window opened first stays open and working (its watcher still closes
# it when its file goes), and the program ends cleanly.
source "$(dirname "$0")/e2e_lib.sh" "$@"

FORMAT_TEXT='File is not a PDF document or is corrupted'
PASSWORD_TEXT='Password required oder invalid password'
NOT_REGULAR_TEXT='Operation not supported'
MEMORY_TEXT='システム エラー。コード: 12。'
ONE_GIB=$((1 << 30))

cp "$FIXTURES/multipage.pdf" "$DOCS/good.pdf"
: >"$DOCS/empty.pdf"
head -c "$(($(stat -c %s "$FIXTURES/multipage.pdf") / 2))" "$FIXTURES/multipage.pdf" >"$DOCS/cut.pdf"
cp "$FIXTURES/notpdf.pdf" "$DOCS/notpdf.pdf"
cp "$FIXTURES/password.pdf" "$DOCS/locked.pdf"
mkdir "$DOCS/x.pdf"
mkfifo "$DOCS/pipe.pdf"
ln -s /dev/zero "$DOCS/zero.pdf"

# Sanitizer runtimes reserve terabytes of address space: no memory limit can be set there.
sanitized=false
if grep -qaE '__(asan|tsan)_init' "$BIN/corvane"; then sanitized=true; fi

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$APP_PID/status"; }

good_window_intact() {
  kill -0 "$APP_PID" 2>/dev/null || fail "corvane ended"
  has_doc_window "$DOCS/good.pdf" || fail "the good window is gone"
  [ "$(rss_kb)" -lt $((1024 * 1024)) ] || fail "corvane holds $(rss_kb) kB"
}

# Opens Name in the dialog and checks the answer: an error box whose text starts with Text, or
# no box at all when Text is empty; either way one more window, titled with the path.
expect_open() {
  local name=$1 text=$2
  local before
  before=$(doc_window_count)
  open_files "$DOCS" "$name"
  if [ -n "$text" ]; then
    wait_ui '^  alert\tCorvane\t' 15 "$name: no error box"
    ui_has "^\\s+label\\t\\Q$text\\E" || fail "$name: the error box does not say: $text"
    xdotool key Return
    wait_no_ui '^  alert\t' 10 "$name: Enter did not close the error box"
  else
    # The window comes before any message would; a moment more for a message to show.
    wait_for 10 has_doc_windows $((before + 1)) || fail "$name: no window of its own"
    sleep 1
    ! ui_has '^  (alert|dialog)\t' || fail "$name: a message appeared"
  fi
  wait_for 10 has_doc_windows $((before + 1)) || fail "$name: no window of its own"
  has_doc_window "$DOCS/$name" || fail "$name: no window titled with its path"
  good_window_intact
}

start_session
start_app
open_files "$DOCS" good.pdf
wait_for 10 has_doc_windows 1 || fail "the good file did not open"

expect_open empty.pdf ""
expect_open notpdf.pdf "$FORMAT_TEXT"
expect_open locked.pdf "$PASSWORD_TEXT"
expect_open pipe.pdf "ファイル $DOCS/pipe.pdf は開けません。 $NOT_REGULAR_TEXT "
expect_open zero.pdf "ファイル $DOCS/zero.pdf は開けません。 $NOT_REGULAR_TEXT "

# PDFium may rebuild what is left of a cut file or refuse it; anything else is wrong.
before=$(doc_window_count)
open_files "$DOCS" cut.pdf
wait_for 10 has_doc_windows $((before + 1)) || fail "cut.pdf: no window of its own"
if wait_for 5 ui_has '^  alert\t'; then
  ui_has "^\\s+label\\t\\Q$FORMAT_TEXT\\E" || fail "cut.pdf: an unexpected message"
  xdotool key Return
  wait_no_ui '^  alert\t' 10 "cut.pdf: Enter did not close the error box"
fi
good_window_intact

# A folder named x.pdf: the dialog opens the folder instead of taking it as a file.
before=$(doc_window_count)
activate_frame
xdotool key ctrl+o
wait_for 10 dialog_active || fail "the Open dialog did not appear"
wait_ui '^\s+text\t[^\t]*\t[^\t]*\t[^\t]*focused' 10 "the Open dialog's name field has no focus"
xdotool type --delay 15 "$DOCS/x.pdf"
xdotool key Return
wait_ui "^\\s+combo box\t\\Q$DOCS/x.pdf\\E\t" 10 "the dialog did not go into the folder x.pdf"
xdotool search --onlyvisible --name '^開く$' >/dev/null || fail "the dialog took the folder x.pdf as a file"
# Escape closes the name completion first, then the dialog.
for _ in 1 2 3; do
  xdotool search --onlyvisible --name '^開く$' >/dev/null || break
  xdotool key Escape
  sleep 0.5
done
wait_for 10 bash -c '! xdotool search --onlyvisible --name "^開く$"' || fail "the dialog did not close"
[ "$(doc_window_count)" -eq "$before" ] || fail "the folder x.pdf opened a window"
! ui_has '^  alert\t' || fail "the folder x.pdf gave a message"
good_window_intact

# A file bigger than the memory the program may take: the system's out-of-memory error.
if $sanitized; then
  echo "skipped under a sanitizer: the file bigger than the memory allowed"
else
  mapped=$(awk '/^VmSize:/ { print $2 * 1024 }' "/proc/$APP_PID/status")
  prlimit --pid "$APP_PID" --as=$((mapped + ONE_GIB)) || fail "could not limit corvane's memory"
  truncate -s $((3 * ONE_GIB)) "$DOCS/big.pdf"
  expect_open big.pdf "$MEMORY_TEXT"
fi

# Still working: deleting the good file closes its window through its watcher.
rm "$DOCS/good.pdf"
wait_no_ui "\\Q$DOCS/good.pdf\\E" 10 "the good window did not close when its file was deleted"

close_app_and_check
echo "PASS"
