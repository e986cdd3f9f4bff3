#!/usr/bin/env bash
# Text of a page reaches the clipboard: a drag across part of a line and Ctrl+C copy that part;
# a double click on a word copies the word, a triple click the line.
source "$(dirname "$0")/e2e_lib.sh" "$@"

cp "$FIXTURES/text.pdf" "$DOCS/text.pdf"

start_session
start_app
open_files "$DOCS" text.pdf
wait_for 10 has_doc_windows 1 || fail "no document window"
enlarge_frame
find_page

# "The quick brown fox jumps over the lazy dog." Helvetica 16 at (72, 800): "The " ends at
# x 104 ("q" 104..112.9), "quick brown" ends at 189.4 ("n" 180.5..189.4), "fox" is at 193.8..215.2.
# The middle of the glyphs is y 805. Selections are inclusive: from the character under the
# press to the one under the release.
read -r x1 y1 <<<"$(page_point 107 805)"
read -r x2 y2 <<<"$(page_point 186 805)"
xdotool mousemove --sync "$x1" "$y1"
sleep 0.2
xdotool mousedown 1
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove --sync $((x1 + (x2 - x1) * step / 8)) "$y2"
  sleep 0.05
done
xdotool mouseup 1
copy_and_expect "a drag over \"quick brown\"" '^quick brown$'

read -r x y <<<"$(page_point 204 805)"
xdotool mousemove --sync "$x" "$y"
sleep 0.2
xdotool click --repeat 2 --delay 80 1
copy_and_expect "a double click on \"fox\"" '^fox$'

# A third press soon after the double click, on the same word: the whole line.
xdotool click --repeat 3 --delay 80 1
copy_and_expect "a triple click on \"fox\"" '^The quick brown fox jumps over the lazy dog\.$'

close_app_and_check
echo "PASS"
