#!/usr/bin/env bash
# The list of search hits with two documents at the frame's first size: a word searched, the
# side pane opens on 検索結果 with one row per hit, as many as corvane-pdf find counts; with
# 開いているすべての文書 ticked, the hits of both documents under their names; a row of the other
# document chosen by keys activates its window on the hit's page (the status bar's page). Every
# find-bar option is named with its full text and drawn whole: the screenshot's text ends inside
# its box. A screenshot is saved as e2e-search-results.png in the build folder.
source "$(dirname "$0")/e2e_lib.sh" "$@"

# Few pages: every row of both fits the list of a tiled window at this size.
python3 "$FIXTURES/make_fixtures.py" --many-pages 3 "$DOCS/three.pdf" >/dev/null ||
  fail "cannot make three.pdf"
python3 "$FIXTURES/make_fixtures.py" --many-pages 2 "$DOCS/two.pdf" >/dev/null ||
  fail "cannot make two.pdf"
shot=$(dirname "$BIN")/e2e-search-results.png
rm -f "$shot"

# Hits as the command line counts them.
hits_of() {
  "$BIN/corvane-pdf" find "$@" | "$PYTHON" -c 'import json, sys; print(len(json.load(sys.stdin)))'
}
THREE=$(hits_of "$DOCS/three.pdf" of)
TWO=$(hits_of "$DOCS/two.pdf" of)
BOTH=$(hits_of "$DOCS/three.pdf" "$DOCS/two.pdf" of)
[ "$THREE" -gt 0 ] && [ "$TWO" -gt 0 ] && [ "$BOTH" -eq $((THREE + TWO)) ] ||
  fail "corvane-pdf find counts $THREE, $TWO and $BOTH hits of \"of\""

# Rows of the list: hits ("page: text") and documents (their names).
hit_rows() {
  local tree
  tree=$(ui) || return 1
  grep -cP '^\s+list item\t\d+: [^\t]*\bof\b' <<<"$tree" || true
}
has_hit_rows() { [ "$(hit_rows)" -eq "$1" ]; }
status_is() { wait_ui "^\\s+label\\t$1\\t" 20 "the status bar does not show \"$1\""; }

start_session
start_app "$DOCS/three.pdf" "$DOCS/two.pdf"
wait_for 30 has_doc_windows 2 || fail "expected two document windows"
# two.pdf, opened last, is the active one.
status_is "ページ 1 / 2"
read -r _ _ frame_w frame_h <<<"$(extents_of frame Corvane)"
[ "$frame_w" -eq 636 ] && [ "$frame_h" -eq 576 ] ||
  fail "the frame is ${frame_w}x$frame_h, not its first size 636x576"

xdotool key ctrl+f
wait_ui '^\s+text\t検索する文字列\t[^\t]*\t[^\t]*focused' 10 "Ctrl+F did not put the focus into the find bar"
xdotool type --delay 30 "of"
wait_ui '^\s+page tab\t検索結果\t[^\t]*\t[^\t]*' 10 "the search did not show the 検索結果 tab"
wait_ui "^\\s+label\\t$TWO 件\\t" 20 "the list does not count $TWO hits"
wait_for 20 has_hit_rows "$TWO" || fail "the list shows $(hit_rows) hit rows, not $TWO"

# Every option: its full name, its box inside the frame, and its drawn text inside its box.
options=(大文字と小文字を区別 単語単位 全角と半角を区別 ひらがなとカタカナを区別 開いているすべての文書)
read -r fx fy fw fh <<<"$(extents_of frame Corvane)"
screen_ppm "$WORK/bar.ppm"
for name in "${options[@]}"; do
  extents=$(extents_of "check box" "$name") || fail "no check box named $name"
  [ -n "$extents" ] || fail "no check box named $name"
  read -r x y w h <<<"$extents"
  [ "$x" -ge "$fx" ] && [ $((x + w)) -le $((fx + fw)) ] && [ "$w" -gt 0 ] ||
    fail "the box $name ($extents) is not wholly inside the frame ($fx $fy $fw $fh)"
  # The caption's ink: dark pixels right of the box's mark; its last column must end before
  # the box does, or the text was cut there.
  verdict=$(ppm_python '
img = ppm(sys.argv[1])
x, y, w, h = map(int, sys.argv[2].split())
columns = [cx for cx in range(x + 18, x + w) if any(max(px(img, cx, cy)) < 110 for cy in range(y, y + h))]
if not columns:
    print("no text")
elif columns[-1] >= x + w - 1:
    print("cut: ink up to the edge at %d" % columns[-1])
else:
    print("whole: %d px of text" % (columns[-1] - columns[0] + 1))
' "$WORK/bar.ppm" "$extents")
  [[ $verdict == whole* ]] || fail "the caption of $name is not drawn whole: $verdict"
  echo "$name: $verdict"
done

# Every open document.
click_at_centre "$(extents_of "check box" 開いているすべての文書)"
wait_ui '^\s+check box\t開いているすべての文書\t[^\t]*\t[^\t]*checked' 10 "開いているすべての文書 is not checked"
wait_ui "^\\s+label\\t$BOTH 件\\t" 20 "the list does not count the $BOTH hits of both documents"
wait_for 20 has_hit_rows "$BOTH" || fail "the list shows $(hit_rows) hit rows, not $BOTH"
wait_ui '^\s+list item\tthree\.pdf\t' 10 "three.pdf has no row of its own"
wait_ui '^\s+list item\ttwo\.pdf\t' 10 "two.pdf has no row of its own"
fx_shot() {
  import -window root -crop "${fw}x$((fh + 30))+$fx+$((fy - 30))" +repage "$shot" ||
    fail "no screenshot"
  echo "screenshot: $shot"
}
fx_shot

# By keys: F6 into the list, to its top, down to three.pdf's third hit (three.pdf was opened
# first: its name, then its hits, page by page), Enter.
xdotool key F6
wait_ui '^\s+list\t検索結果\t[^\t]*\t[^\t]*focused' 10 "F6 did not move into the list"
xdotool key Home
for _ in 1 2 3; do xdotool key Down; done
wait_ui '^\s+list item\t3: [^\t]*\t[^\t]*\t[^\t]*focused' 10 "the keys did not reach the row of page 3"
xdotool key Return
status_is "ページ 3 / 3"

close_app_and_check
echo "PASS"
