#!/usr/bin/env bash
# A page that takes PDFium seconds to draw never holds the program: while it draws, in slices,
# the frame answers the accessibility bus at once, says 描画中… in its status bar, switches to the
# other document, turns the page and closes the window without waiting for the picture.
source "$(dirname "$0")/e2e_lib.sh" "$@"

"$PYTHON" "$FIXTURES/make_heavy_page.py" "$DOCS/heavy.pdf" --paths 200000 --pages 2
cp "$FIXTURES/text.pdf" "$DOCS/other.pdf"

DRAWING='描画中…'
drawing_label() { wait_ui "^\\s+label\\t$DRAWING\\t" "${1:-30}" "${2:-the heavy page is not said to be drawing}"; }
# Milliseconds since the epoch.
now_ms() { date +%s%3N; }
# Waits for Pattern in the tree and prints how long it took since Start (ms).
timed_wait_ui() {
  local start=$1 pattern=$2 why=$3
  wait_ui "$pattern" 20 "$why"
  echo $(($(now_ms) - start))
}

start_session
start_app "$DOCS/other.pdf" "$DOCS/heavy.pdf"
wait_for 20 has_doc_windows 2 || fail "expected two document windows"
drawing_label

# The frame answers while the page draws. A one-shot drawing would hold every answer for
# seconds; slices hold it for one slice.
read -r samples longest p95 <<<"$("$PYTHON" "$E2E_DIR/answer_times.py" "$DRAWING" 10)" ||
  fail "the drawing label went away before it could be asked"
echo "accessibility answers while drawing: $samples, longest $longest ms, 95% within $p95 ms"
[ "$samples" -ge 5 ] || fail "only $samples answers while the page drew"
awk -v p="$p95" 'BEGIN { exit !(p <= 50) }' || fail "95% of the answers took up to $p95 ms (goal 50 ms)"
awk -v l="$longest" 'BEGIN { exit !(l <= 500) }' || fail "an answer took $longest ms while the page drew"

# Page Down turns to page 2 without waiting for page 1's picture.
drawing_label
activate_frame
start=$(now_ms)
xdotool key Next Next
took=$(timed_wait_ui "$start" '^\s+label\tページ 2 / 2\t' "Page Down did not turn to page 2")
echo "page 2 after $took ms"
wait_no_ui "^\\s+label\\t$DRAWING\\t" 20 "page 2 is said to be drawing"

# Back on the heavy page: Ctrl+Tab shows the other document while it draws.
xdotool key Prior Prior
drawing_label 30 "the heavy page is not drawn again after Page Up"
start=$(now_ms)
xdotool key ctrl+Tab
took=$(timed_wait_ui "$start" '^\s+label\tページ 1 / 1\t' "Ctrl+Tab did not show the other document")
echo "the other document after $took ms"
xdotool key ctrl+Tab
wait_ui '^\s+label\tページ 1 / 2\t' 20 "Ctrl+Tab did not come back to the heavy document"

# Ctrl+W closes the heavy document while its page draws.
xdotool key Next Next
wait_ui '^\s+label\tページ 2 / 2\t' 20 "Page Down did not turn to page 2"
xdotool key Prior Prior
drawing_label 30 "the heavy page is not drawn again"
start=$(now_ms)
xdotool key ctrl+w
wait_for 20 has_doc_windows 1 || fail "Ctrl+W did not close the heavy document"
echo "closed after $(($(now_ms) - start)) ms"
has_doc_window "$DOCS/other.pdf" || fail "the other document went too"
wait_no_ui "^\\s+label\\t$DRAWING\\t" 10 "still said to be drawing after the window closed"
kill -0 "$APP_PID" || fail "corvane ended"

close_app_and_check
echo "PASS"
