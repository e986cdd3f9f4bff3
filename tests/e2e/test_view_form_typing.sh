#!/usr/bin/env bash
# Filling a form field by typing: a click into the empty multi-line field "notes", typed text,
# then Ctrl+A and Ctrl+C in the field put exactly that text on the clipboard. The other field
# keeps its value.
source "$(dirname "$0")/e2e_lib.sh" "$@"

cp "$FIXTURES/forms.pdf" "$DOCS/forms.pdf"

# Clicks into a field at a page point; PDFium wants the pointer over a field before a press.
click_field() {
  local x y
  read -r x y <<<"$(page_point "$1" "$2")"
  xdotool mousemove --sync $((x - 3)) "$y"
  sleep 0.1
  xdotool mousemove --sync "$x" "$y"
  sleep 0.2
  xdotool click 1
  sleep 0.3
}

# Dark pixels on the screen inside the page rectangle [left bottom right top] (points).
ink_in() {
  local x1 y1 x2 y2
  read -r x1 y1 <<<"$(page_point "$1" "$4")"
  read -r x2 y2 <<<"$(page_point "$3" "$2")"
  screen_ppm "$WORK/field.ppm"
  ppm_python '
img = ppm(sys.argv[1])
x1, y1, x2, y2 = map(int, sys.argv[2:6])
# Two pixels in from the field edges, which are drawn borders.
print(sum(1 for y in range(y1 + 2, y2 - 1) for x in range(x1 + 2, x2 - 1) if max(px(img, x, y)) < 128))
' "$WORK/field.ppm" "$x1" "$y1" "$x2" "$y2"
}

start_session
start_app
open_files "$DOCS" forms.pdf
wait_for 10 has_doc_windows 1 || fail "no document window"
enlarge_frame
find_page

# "notes" [200 640 400 720], multi-line, empty. The typed text shows on the page.
before=$(ink_in 200 640 400 720)
click_field 300 680
xdotool type --delay 40 "Hello"
deadline=$((SECONDS + 20))
until after=$(ink_in 200 640 400 720) && [ "$after" -ge $((before + 40)) ]; do
  [ $SECONDS -lt $deadline ] ||
    fail "the typed text does not show in \"notes\" ($before dark pixels before, $after after)"
  sleep 0.2
done
echo "\"notes\": $before dark pixels before typing, $after after"
xdotool key ctrl+a
copy_and_expect "typing into \"notes\"" '^Hello$'

# "name" [200 740 400 764] still holds "Alice", and nothing typed went there.
click_field 300 752
xdotool key ctrl+a
copy_and_expect "selecting all of \"name\"" '^Alice$'

close_app_and_check
echo "PASS"
