#!/usr/bin/env bash
# The page as a screen reader reads it over AT-SPI: the view's text is the page's text as
# corvane-pdf gives it; a word's character rectangles lie on its pixels at fit, at 200 % and
# turned; Page Down brings page 2's text with name and text events; a range selected through
# the text interface is the view's selection and Ctrl+C copies it; a link's action turns to its
# target page; the Menu key opens the view's context menu.
source "$(dirname "$0")/e2e_lib.sh" "$@"

cp "$FIXTURES/links.pdf" "$DOCS/links.pdf"
page() { "$PYTHON" "$E2E_DIR/page_text.py" "$@"; }
page_name_is() { [ "$(page name)" = "$1" ]; }
page_text_starts() {
  local text
  text=$(page text) || return 1
  [[ $text == "$1"* ]]
}
zoom_label() {
  local tree
  tree=$(ui) || return 1
  grep -m1 -oP '^\s+label\t\K\d+%(?=\t)' <<<"$tree"
}
zoom_is() { [ "$(zoom_label)" = "$1" ]; }
zoom_is_not() { [ "$(zoom_label)" != "$1" ]; }
# The events the listener wrote after line EVENTS_SEEN, and whether one matches a pattern.
EVENTS_SEEN=0
events_after() { tail -n +$((EVENTS_SEEN + 1)) "$WORK/events"; }
events_have() {
  local events
  events=$(events_after)
  grep -qP "$1" <<<"$events"
}
LISTEN_PID=
stop_listener() { [ -z "$LISTEN_PID" ] || kill "$LISTEN_PID" 2>/dev/null || true; }

# "x y w h" of a word's characters on the screen, and the screenshot checked against it: some
# of the word's pixels are dark, and the page just beside it across the line is blank.
check_word_on_screen() {
  local what=$1 word=$2 start end rect
  read -r start end <<<"$(page find "$word")" || fail "\"$word\" is not in the view's text"
  # The rectangles follow the layout: wait until they have settled.
  local last= deadline=$((SECONDS + 10))
  while :; do
    rect=$(page extents "$start" "$end") || fail "no character extents for \"$word\""
    [ "$rect" = "$last" ] && break
    [ $SECONDS -lt $deadline ] || fail "the extents of \"$word\" do not settle ($what)"
    last=$rect
    sleep 0.3
  done
  screen_ppm "$WORK/word.ppm"
  local verdict
  verdict=$(ppm_python '
img = ppm(sys.argv[1])
x, y, w, h = map(int, sys.argv[2].split())
upright = sys.argv[3] == "upright"
def dark(x0, y0, x1, y1):
    return sum(1 for yy in range(max(y0, 0), min(y1, img[1]))
               for xx in range(max(x0, 0), min(x1, img[0])) if sum(px(img, xx, yy)) < 300)
inside = dark(x, y, x + w, y + h)
# Towards the top of the page, where nothing is drawn above the line: above an upright line,
# right of a line turned clockwise.
beside = dark(x, y - h - 2, x + w, y - 2) if upright else dark(x + w + 2, y, x + 2 * w + 2, y + h)
shape_ok = (w > h) == upright
print("ok" if inside * 10 > w * h and beside == 0 and shape_ok else
      f"bad: {inside} dark of {w}x{h}, {beside} dark beside, shape {shape_ok}")
' "$WORK/word.ppm" "$rect" "$3")
  [ "$verdict" = ok ] || fail "\"$word\" at $what: the rectangle $rect is not on its pixels ($verdict)"
  echo "\"$word\" at $what: $rect"
}

start_session
"$PYTHON" "$E2E_DIR/page_text.py" listen "$WORK/events" 240 &
LISTEN_PID=$!
trap 'status=$?; stop_listener; (exit $status); cleanup' EXIT
wait_for 20 grep -q ready "$WORK/events" || fail "the event listener did not start"
start_app
open_files "$DOCS" links.pdf
wait_for 10 has_doc_windows 1 || fail "no document window"
enlarge_frame
wait_for 20 page_name_is "ページ 1 / 3" || fail "the page view is not named \"ページ 1 / 3\": \"$(page name)\""

# The text, exactly as corvane-pdf reads page 1.
expected=$("$BIN/corvane-pdf" text --page 1 "$DOCS/links.pdf") || fail "corvane-pdf text failed"
got=$(page text)
[ "$got" = "$expected" ] || fail "the view's text differs from corvane-pdf's:
--- view ---
$got
--- corvane-pdf ---
$expected"

# "Dest" begins link 0's label, Helvetica 12 at (76, 706).
check_word_on_screen "fit" "Dest to page 3" upright
activate_frame
click_at_centre "$(page_view_extents)"
for _ in 1 2 3 4 5 6 7 8; do
  zoom=$(zoom_label) || fail "no zoom in the status bar"
  [ "$zoom" = "200%" ] && break
  xdotool key ctrl+plus
  wait_for 10 zoom_is_not "$zoom" || fail "Ctrl+Plus did not change the zoom from $zoom"
done
zoom_is "200%" || fail "Ctrl+Plus did not reach 200 %"
check_word_on_screen "200 %" "Dest to page 3" upright
xdotool key ctrl+0
xdotool key ctrl+r
check_word_on_screen "fit, turned clockwise" "Dest to page 3" turned
xdotool key ctrl+shift+r
check_word_on_screen "fit again" "Dest to page 3" upright

# A range selected through the text interface is the view's selection; Ctrl+C copies it.
read -r start end <<<"$(page find "Launch other.pdf")"
page select "$start" "$end" || fail "the text interface refused the selection"
[ "$(page selection)" = "$start $end" ] || fail "the selection reads \"$(page selection)\", not \"$start $end\""
copy_and_expect "a selection made over AT-SPI" '^Launch other\.pdf$'

# Page Down: the text becomes page 2's, and the name and text events were sent.
EVENTS_SEEN=$(wc -l <"$WORK/events")
xdotool key Next
wait_for 20 page_text_starts "Page 2" || fail "after Page Down the text is not page 2's: \"$(page text)\""
page_name_is "ページ 2 / 3" || fail "after Page Down the view is named \"$(page name)\""
wait_for 20 events_have '^name\tページ 2 / 3$' || fail "no name event for page 2: $(events_after)"
wait_for 20 events_have "^object:text-changed:insert\t0\t\d+\t'Page 2" ||
  fail "no text event for page 2: $(events_after)"
echo "events of Page Down:"
events_after

# A link's action turns to its target: back to page 1, link 0 leads to page 3.
xdotool key Prior
wait_for 20 page_name_is "ページ 1 / 3" || fail "Page Up did not come back to page 1"
links=$(page links) || fail "no links"
first=$(head -1 <<<"$links")
[[ $first == "Dest to page 3 (XYZ)"$'\t'"ページ 3"$'\t'* ]] || fail "link 0 reads \"$first\""
page press 0 || fail "link 0 has no action"
wait_for 20 page_name_is "ページ 3 / 3" || fail "link 0's action did not turn to page 3: \"$(page name)\""
page_text_starts "Page 3" || fail "after the link the text is not page 3's"

# The view's commands without a mouse: the Menu key opens its context menu, whose "幅に合わせる"
# fits the page's width (a scroll bar comes).
app_windows() { xdotool search --onlyvisible --pid "$APP_PID" --name '^corvane$' 2>/dev/null | wc -l; }
windows_before=$(app_windows)
menu_open() { [ "$(app_windows)" -gt "$windows_before" ]; }
menu_closed() { [ "$(app_windows)" -eq "$windows_before" ]; }
xdotool key Menu
wait_for 10 menu_open || fail "the Menu key did not open the view's context menu"
xdotool key Down Down Down Down Down Down Down Return
wait_for 10 menu_closed || fail "the context menu did not close"
wait_ui '^\s+scroll bar\t' 10 "fit width from the keyboard's context menu brought no scroll bar"

stop_listener
close_app_and_check
echo "PASS"
