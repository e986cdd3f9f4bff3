#!/usr/bin/env bash
# A page that takes PDFium seconds to draw never holds the program: while it draws, in slices,
# the frame answers the accessibility bus at once and says 描画中… in its status bar; Page Down
# turns the page, Ctrl+Tab shows the other document and Ctrl+W closes the window without
# waiting for the picture, and the program goes on.
source "$(dirname "$0")/e2e_lib.sh" "$@"

# Some seconds of PDFium's time in the tiled window (one image drawn 20,000 times).
"$PYTHON" "$FIXTURES/make_heavy_page.py" "$DOCS/heavy.pdf" --images 20000 --pages 2
cp "$FIXTURES/text.pdf" "$DOCS/other.pdf"

DRAWING='描画中…'
heavy() { timeout 120 "$PYTHON" "$E2E_DIR/heavy_page.py" "$DRAWING" "$@"; }

start_session
start_app "$DOCS/other.pdf" "$DOCS/heavy.pdf"
wait_for 30 has_doc_windows 2 || fail "expected two document windows"
wait_ui '^\s+label\tページ 1 / 2\t' 30 "the heavy document is not the active one"
# Its first picture complete, so that the tree reads quickly again.
wait_no_ui "^\\s+label\\t$DRAWING\\t" 60 "the heavy page never finished drawing"

# While the page draws the frame answers: a one-shot drawing would hold every answer for
# seconds, slices for one of PDFium's steps at most (here 100 images, some tens of ms; the goal
# is 50 ms, the bound below leaves room for a busy machine).
out=$(heavy measure) || fail "$out"
read -r samples longest p95 <<<"$out"
echo "accessibility answers while the page drew: $samples, longest $longest ms, 95% within $p95 ms"
[ "$samples" -ge 5 ] || fail "only $samples answers while the page drew"
awk -v p="$p95" 'BEGIN { exit !(p <= 150) }' || fail "95% of the answers took up to $p95 ms"
awk -v l="$longest" 'BEGIN { exit !(l <= 1000) }' || fail "an answer took $longest ms"

# Each of these while the page draws: the keys are not held until the picture is complete.
act() {
  local keys=$1 page=$2 what=$3 out ms still
  out=$(heavy act "$keys" "$page") || fail "$what: $out"
  read -r ms still <<<"$out"
  echo "$what: $ms ms (typed while drawing: $still)"
  [ "$still" -eq 1 ] || fail "$what: the page was complete before the keys were typed"
}
act Next 'ページ 2 / 2' "Page Down turned to page 2"
xdotool key Prior
wait_no_ui "^\\s+label\\t$DRAWING\\t" 60 "the heavy page never finished drawing"
act ctrl+Tab 'ページ 1 / 1' "Ctrl+Tab showed the other document"
xdotool key ctrl+Tab
wait_ui '^\s+label\tページ 1 / 2\t' 30 "Ctrl+Tab did not come back to the heavy document"
wait_no_ui "^\\s+label\\t$DRAWING\\t" 60 "the heavy page never finished drawing"
act ctrl+w 'ページ 1 / 1' "Ctrl+W closed the heavy document"
wait_for 20 has_doc_windows 1 || fail "Ctrl+W did not close the heavy document"
has_doc_window "$DOCS/other.pdf" || fail "the other document went too"
wait_no_ui "^\\s+label\\t$DRAWING\\t" 10 "still said to be drawing after the window closed"
kill -0 "$APP_PID" 2>/dev/null || fail "corvane ended"

close_app_and_check
echo "PASS"
