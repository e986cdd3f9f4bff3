#!/usr/bin/env bash
# Find in a long document: Ctrl+F, a word that only one late page has, Enter: that page is
# shown with the match marked and the counter at "1 / 1 件"; the window keeps taking keys
# while the search runs; Esc closes the bar and the marks go.
source "$(dirname "$0")/e2e_lib.sh" "$@"

# Long enough that the search takes seconds, not a fraction of one, on a fast machine: 20,000
# pages, each with 20 lines of shared filler text; the word is on page 19990 only.
PAGES=20000
LATE=19990
python3 "$FIXTURES/make_fixtures.py" --many-pages $PAGES "$DOCS/many.pdf" --filler 20 >/dev/null ||
  fail "cannot make the long document"

# Pixels of the search marks in the view: their orange (254, 142, 50 at half strength) over
# the white page, alone (254, 199, 153) or over the blue of the selection (203, 171, 152). The
# selection alone over white (152, 199, 254) does not count.
marked_pixels() {
  screen_ppm "$WORK/marks.ppm"
  ppm_python '
img = ppm(sys.argv[1])
vx, vy, vw, vh = map(int, sys.argv[2].split())
marks = [(254, 199, 153), (203, 171, 152)]
n = 0
for y in range(vy, vy + vh):
    for x in range(vx, vx + vw):
        c = px(img, x, y)
        if any(all(abs(a - b) <= 12 for a, b in zip(c, m)) for m in marks):
            n += 1
print(n)
' "$WORK/marks.ppm" "$(page_view_extents)"
}

start_session
start_app
open_files "$DOCS" many.pdf
wait_for 30 has_doc_windows 1 || fail "no document window"
enlarge_frame
wait_ui "^\\s+label\\tページ 1 / $PAGES\\t" 10 "the status bar does not show page 1 of $PAGES"
find_page
click_at_centre "$VIEW"

xdotool key ctrl+f
wait_ui '^\s+text\t検索する文字列\t[^\t]*\t[^\t]*focused' 10 "Ctrl+F did not put the focus into the find bar"
zoom_before=$(zoom_label) || true
[ -n "$zoom_before" ] || fail "no zoom in the status bar"

# The word, Enter and at once Ctrl+Plus: the zoom changes while the search still runs (its
# progress bar is shown), and the search still lands on its page.
xdotool type --delay 20 "$LATE"
xdotool key Return ctrl+plus
seen_during=
for _ in $(seq 1 200); do
  tree=$(ui) || continue
  zoom=$(grep -oP '^\s+label\t\K\d+%(?=\t)' <<<"$tree" | sed -n 1p || true)
  if [ -n "$zoom" ] && [ "$zoom" != "$zoom_before" ]; then
    grep -qP '^\s+progress bar\t検索の進行状況\t' <<<"$tree" && seen_during=yes
    break
  fi
done
[ -n "$seen_during" ] || fail "the zoom key was not handled while the search ran (zoom $zoom_before -> ${zoom:-?})"
echo "zoom $zoom_before -> $zoom while searching"

wait_ui '^\s+label\t1 / 1 件\t' 120 "the counter does not read 1 / 1 件"
wait_ui "^\\s+label\\tページ $LATE / $PAGES\\t" 10 "page $LATE is not shown"
wait_no_ui '^\s+progress bar\t' 10 "the progress bar stayed"
# The screen is read until it shows what is asked, so that a slow repaint is not a failure.
marked() { [ "$(marked_pixels)" -gt 30 ]; }
unmarked() { [ "$(marked_pixels)" -eq 0 ]; }
wait_for 10 marked || fail "the match is not marked on the page ($(marked_pixels) marked pixels)"
echo "marked pixels with the bar open: $(marked_pixels)"

xdotool key Escape
wait_no_ui '^\s+text\t検索する文字列\t' 10 "Esc did not close the find bar"
wait_for 10 unmarked || fail "Esc left $(marked_pixels) marked pixels"
# The page stays where the search took it.
ui_has "^\\s+label\\tページ $LATE / $PAGES\\t" || fail "Esc changed the page"

close_app_and_check
echo "PASS"
