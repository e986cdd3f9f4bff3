#!/usr/bin/env bash
# The page view's commands in a long document, checked on the screen and in the accessibility
# tree: the status bar's page and zoom, Ctrl+Plus / Ctrl+0, Ctrl+R / Ctrl+Shift+R, fit width
# from the context menu, Ctrl+G with a good and a bad page number, and Ctrl+P printing a page
# range into a PDF file through the print dialog.
source "$(dirname "$0")/e2e_lib.sh" "$@"

PAGES=2000
python3 "$FIXTURES/make_fixtures.py" --many-pages $PAGES "$DOCS/many.pdf" >/dev/null ||
  fail "cannot make the long document"

status_is() { wait_ui "^\\s+label\\t$1\\t" 10 "the status bar does not show \"$1\""; }
zoom_changed() { local z; z=$(zoom_label) && [ -n "$z" ] && [ "$z" != "$1" ]; }
# The frame's window is active again after a dialog (the view has the focus).
back_to_view() {
  activate_frame
  click_at_centre "$VIEW"
}

start_session
start_app
open_files "$DOCS" many.pdf
wait_for 30 has_doc_windows 1 || fail "no document window"
enlarge_frame
status_is "ページ 1 / $PAGES"
find_page
fitted_w=$PAGE_W fitted_h=$PAGE_H
[ "$PAGE_H" -gt "$PAGE_W" ] || fail "the A4 page is not upright (${PAGE_W}x$PAGE_H)"
fitted_zoom=$(zoom_label) || true
# A reader that stops at once, as grep -m1 or head do, is no failure of the tree's dump.
"$PYTHON" "$E2E_DIR/ui_tree.py" | true || fail "the tree's dump failed when its reader stopped early"
[ -n "$fitted_zoom" ] || fail "no zoom in the status bar"
back_to_view

# Zoom in: the next step, the page larger than the view (a scroll bar comes); Ctrl+0 fits it
# again.
xdotool key ctrl+plus
wait_for 10 zoom_changed "$fitted_zoom" || fail "Ctrl+Plus did not change the zoom"
zoomed=$(zoom_label) || true
echo "zoom $fitted_zoom -> $zoomed"
[ "${zoomed%\%}" -gt "${fitted_zoom%\%}" ] || fail "Ctrl+Plus made the zoom $zoomed from $fitted_zoom"
wait_ui '^\s+scroll bar\t' 10 "the zoomed page brought no scroll bar"
xdotool key ctrl+0
status_is "$fitted_zoom"
wait_no_ui '^\s+scroll bar\t' 10 "the fitted page kept a scroll bar"
find_page
[ "$PAGE_W" -eq "$fitted_w" ] && [ "$PAGE_H" -eq "$fitted_h" ] ||
  fail "Ctrl+0 gave ${PAGE_W}x$PAGE_H, not the fitted ${fitted_w}x$fitted_h"

# Rotation: the page lies on its side, then upright again.
lying() { [ "$PAGE_W" -gt "$PAGE_H" ]; }
upright_as_fitted() { [ "$PAGE_W" -eq "$fitted_w" ] && [ "$PAGE_H" -eq "$fitted_h" ]; }
xdotool key ctrl+r
wait_page lying "Ctrl+R did not turn the page"
echo "rotated: ${PAGE_W}x$PAGE_H"
xdotool key ctrl+shift+r
wait_page upright_as_fitted "Ctrl+Shift+R did not turn the page back"

# The context menu: fit width makes the page as wide as the view (less the vertical bar). The
# menu is a window of its own, which the accessibility tree does not list: it is found as a window
# and driven by keys (コピー, disabled without a selection, is passed over).
app_windows() { xdotool search --onlyvisible --pid "$APP_PID" --name '^corvane$' 2>/dev/null | wc -l; }
windows_before=$(app_windows)
read -r vx vy vw vh <<<"$VIEW"
xdotool mousemove --sync $((vx + vw / 2)) $((vy + vh / 2)) click 3
menu_open() { [ "$(app_windows)" -gt "$windows_before" ]; }
menu_closed() { [ "$(app_windows)" -eq "$windows_before" ]; }
wait_for 10 menu_open || fail "the context menu did not open"
xdotool key Down Down Down Down Down Down Down Return
wait_for 10 menu_closed || fail "the context menu did not close"
wait_ui '^\s+scroll bar\t' 10 "fit width from the context menu brought no scroll bar"
screen_ppm "$WORK/wide.ppm"
tree=$(ui) || fail "the accessibility tree cannot be read"
view_w=$(grep -P '^              filler\t' <<<"$tree" | sed -n 1p | cut -f3 | cut -d' ' -f3)
[ -n "$view_w" ] || fail "no viewport in the page view"
wide=$(ppm_python '
img = ppm(sys.argv[1])
vx, vy, vw, vh = map(int, sys.argv[2].split())
row = vy + 5
print(sum(1 for x in range(vx, vx + vw) if not is_gray(px(img, x, row))))
' "$WORK/wide.ppm" "$VIEW")
echo "fit width: page row $wide pixels, viewport $view_w"
[ "$wide" -ge $((view_w - 1)) ] || fail "fit width shows the page $wide pixels wide in a $view_w-pixel view"
xdotool key ctrl+0
status_is "$fitted_zoom"

# Go to page: 1500 turns there; "abc" is refused with a message and changes nothing.
xdotool key ctrl+g
wait_ui '^\s+dialog\tページへ移動\t' 10 "Ctrl+G showed no input"
xdotool key ctrl+a
xdotool type --delay 20 "1500"
xdotool key Return
status_is "ページ 1500 / $PAGES"
find_page
back_to_view
xdotool key ctrl+g
wait_ui '^\s+dialog\tページへ移動\t' 10 "Ctrl+G showed no input"
xdotool key ctrl+a
xdotool type --delay 20 "abc"
xdotool key Return
wait_ui "^\\s+label\\tページ番号は 1 から $PAGES までの数で入力してください。\\t" 10 "a bad page number was not refused"
xdotool key Return
wait_no_ui '^\s+dialog\tページへ移動\t' 10 "the message did not close"
status_is "ページ 1500 / $PAGES"

# Print pages 1500 to 1502 into a file through the dialog.
back_to_view
xdotool key ctrl+p
wait_ui '^\s+dialog\t(Print|印刷)\t' 10 "Ctrl+P showed no print dialog"
click_at_centre "$(extents_of 'text' '(Output file|出力ファイル).*')"
xdotool key ctrl+a
xdotool type --delay 10 "$WORK/printed.pdf"
# Qt's own texts are Japanese ("オプション(O) >>"); English where its translation is missing.
click_at_centre "$(extents_of 'push button' '(Options|オプション\(O\)) >>')"
wait_ui '^\s+radio button\t' 10 "the print options did not open"
radio=$(ui | grep -P '^\s+radio button\t' | sed -n 2p | cut -f3)
click_at_centre "$radio"
tree=$(ui) || fail "the accessibility tree cannot be read"
mapfile -t spins < <(grep -P '^\s+spin button\t' <<<"$tree" | sed -n 1,2p | cut -f3)
[ ${#spins[@]} -eq 2 ] || fail "the print dialog shows no page range fields"
click_at_centre "${spins[0]}"
xdotool key ctrl+a
xdotool type "1500"
click_at_centre "${spins[1]}"
xdotool key ctrl+a
xdotool type "1502"
xdotool key Tab
print_button=$(ui | grep -P '^\s+push button\t(Print|印刷\(P\))\t' | tail -1 | cut -f3)
click_at_centre "$print_button"
wait_no_ui '^\s+dialog\t(Print|印刷)\t' 20 "the print dialog did not close"
# The file is complete once it ends in its end-of-file marker and reads as a document.
printed_pages() {
  local info
  [[ $(tail -c 32 "$WORK/printed.pdf" 2>/dev/null) == *%%EOF* ]] || return 1
  info=$("$BIN/corvane-pdf" info "$WORK/printed.pdf" 2>/dev/null) || return 1
  grep -oP '"pages": \K\d+' <<<"$info"
}
wait_for 30 printed_pages || fail "nothing was printed"
printed_pages=$(printed_pages) || true
echo "printed pages: $printed_pages"
[ "$printed_pages" = 3 ] || fail "the printed file has ${printed_pages:-no} pages, not 3"

# The printed pages are pages 1500 to 1502: like the same range printed by corvane-pdf on the
# same paper, unlike pages 1 to 3.
paper=$("$BIN/corvane-pdf" info "$WORK/printed.pdf" | tr -d ' \n' | grep -oP '"page_sizes":\[\[\K\d+,\d+' | tr , x)
"$BIN/corvane-pdf" print "$DOCS/many.pdf" --out "$WORK/ref.pdf" --pages 1500-1502 --paper "$paper" >/dev/null ||
  fail "corvane-pdf print failed"
"$BIN/corvane-pdf" print "$DOCS/many.pdf" --out "$WORK/wrong.pdf" --pages 1-3 --paper "$paper" >/dev/null ||
  fail "corvane-pdf print failed"
for f in printed ref wrong; do
  "$BIN/corvane-pdf" render "$WORK/$f.pdf" --pages 1-3 --size 300x0 \
    --out "$WORK/$f-%d.ppm" >/dev/null || fail "cannot render $f.pdf"
done
diffs=$(ppm_python '
def diff(a, b):
    a, b = ppm(a), ppm(b)
    if a[:2] != b[:2]:
        return 255.0
    return sum(abs(p - q) for p, q in zip(a[2], b[2])) / len(a[2])
w = sys.argv[1]
print(" ".join("%.3f/%.3f" % (diff(f"{w}/printed-{i}.ppm", f"{w}/ref-{i}.ppm"),
                              diff(f"{w}/printed-{i}.ppm", f"{w}/wrong-{i}.ppm")) for i in (1, 2, 3)))
' "$WORK")
echo "printed vs range 1500-1502 / vs 1-3: $diffs"
for d in $diffs; do
  awk -v s="${d%/*}" -v w="${d#*/}" 'BEGIN { exit !(s < 1.0 && s < 0.8 * w) }' ||
    fail "the printed pages are not pages 1500 to 1502 ($diffs)"
done

close_app_and_check
echo "PASS"
