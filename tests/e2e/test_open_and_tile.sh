#!/usr/bin/env bash
# Opening files through the dialog: two PDFs give two tiled windows titled with their paths; a
# file that is not a PDF and Ctrl+N open nothing; closing the frame ends the program cleanly.
source "$(dirname "$0")/e2e_lib.sh" "$@"

cp "$FIXTURES/multipage.pdf" "$DOCS/first.pdf"
cp "$FIXTURES/text.pdf" "$DOCS/second.pdf"
echo "plain text" >"$DOCS/notes.txt"

start_session
start_app
[ "$(doc_window_count)" -eq 0 ] || fail "windows at start"
cascade=$(states_of 'push button' '重ねて表示\(C\)') || fail "no Cascade button"
[[ $cascade != *enabled* ]] || fail "Cascade enabled without windows"

open_files "$DOCS" first.pdf second.pdf
wait_for 10 has_doc_windows 2 || fail "expected two document windows"
has_doc_window "$DOCS/first.pdf" || fail "no window titled $DOCS/first.pdf"
has_doc_window "$DOCS/second.pdf" || fail "no window titled $DOCS/second.pdf"
ui_has "^\\s+page tab\t$DOCS/first.pdf\t" || fail "no tab for first.pdf"
cascade=$(states_of 'push button' '重ねて表示\(C\)') || fail "no Cascade button"
[[ $cascade == *enabled* ]] || fail "Cascade disabled with windows"

# Tiled top to bottom: each as wide as the area, half as high, one above the other.
read -r ax ay aw ah <<<"$(doc_area)"
tops=()
while IFS=$'\t' read -r name ext; do
  read -r x y w h <<<"$ext"
  [ "$x" -eq "$ax" ] && [ "$w" -eq "$aw" ] || fail "$name is not as wide as the area: $ext vs $ax $ay $aw $ah"
  [ "$h" -eq $((ah / 2)) ] || fail "$name is not half as high as the area: $ext vs $ax $ay $aw $ah"
  tops+=("$y")
done < <(doc_windows)
[ "${tops[0]}" -ne "${tops[1]}" ] || fail "the windows overlap"

# A tab too narrow for its caption shows the whole caption as a hint.
read -r x y w h <<<"$(extents_of 'page tab' "$DOCS/first.pdf")"
xdotool mousemove --sync $((x + w / 2)) $((y + h / 2))
wait_ui "^  tool tip\t$DOCS/first.pdf\t" 10 "no hint with the full caption on a truncated tab"
xdotool mousemove --sync 5 5

# A file that is not a PDF: nothing opens and nothing is said.
open_files "$DOCS" notes.txt
sleep 0.5
[ "$(doc_window_count)" -eq 2 ] || fail "a non-PDF file opened a window"
ui_has '^  (alert|dialog)\t' && fail "a message appeared for a non-PDF file"

# New: nothing changes.
before=$(doc_windows)
activate_frame
xdotool key ctrl+n
sleep 0.5
[ "$(doc_windows)" = "$before" ] || fail "Ctrl+N changed the windows"
ui_has '^  (alert|dialog)\t' && fail "Ctrl+N showed a message"

close_app_and_check
echo "PASS"
