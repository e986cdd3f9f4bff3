#!/usr/bin/env bash
# Night reading on the screen: Ctrl+Shift+N draws the page light on dark while the photograph
# keeps exactly its pixels; it is remembered with the file; corvane-pdf render is untouched.
# With CORVANE_SCREENSHOTS set, the day and night screenshots of a photograph page and of a
# text page are left there as PNG files.
source "$(dirname "$0")/e2e_lib.sh" "$@"

cp "$FIXTURES/image.pdf" "$DOCS/image.pdf"
cp "$FIXTURES/text.pdf" "$DOCS/text.pdf"

render() {
  env "${APP_ENV[@]}" "$BIN/corvane-pdf" render "$DOCS/image.pdf" --page 1 --size 300x424 \
    --out "$1" >/dev/null || fail "corvane-pdf could not render"
}
render "$WORK/before.png"

# Prints the mean brightness of the page's blank lower margin in SCREEN.
margin_brightness() {
  ppm_python '
img = ppm(sys.argv[1])
x, y, w, h = map(int, sys.argv[2:6])
vals = [sum(px(img, x + w // 2 + dx, y + h - 8 - dy)) / 3 for dx in range(-20, 20) for dy in range(4)]
print(int(sum(vals) / len(vals)))
' "$SCREEN" "$PAGE_X" "$PAGE_Y" "$PAGE_W" "$PAGE_H"
}
is_dark() {
  screen_ppm "$SCREEN"
  [ "$(margin_brightness)" -lt 60 ]
}
keep_screen() {
  [ -n "${CORVANE_SCREENSHOTS:-}" ] || return 0
  mkdir -p "$CORVANE_SCREENSHOTS"
  convert "$SCREEN" -crop "$((PAGE_W + 40))x$((PAGE_H + 40))+$((PAGE_X - 20))+$((PAGE_Y - 20))" \
    "$CORVANE_SCREENSHOTS/$1.png" || fail "cannot keep the screenshot $1"
}
# Equal pixels inside the photograph (points [47.5 171 547.5 671] of the A4 page), three pixels
# in from its edges; prints the count of differing pixels.
photo_differences() {
  ppm_python '
a, b = ppm(sys.argv[1]), ppm(sys.argv[2])
x, y, w, h = map(int, sys.argv[3:7])
s = w / 595.0
x0, x1 = int(x + 47.5 * s) + 3, int(x + 547.5 * s) - 3
y0, y1 = int(y + (842 - 671) * s) + 3, int(y + (842 - 171) * s) - 3
print(sum(1 for yy in range(y0, y1) for xx in range(x0, x1) if px(a, xx, yy) != px(b, xx, yy)))
' "$1" "$2" "$PAGE_X" "$PAGE_Y" "$PAGE_W" "$PAGE_H"
}

start_session
start_app "$DOCS/image.pdf"
wait_for 30 has_doc_windows 1 || fail "no document window"
enlarge_frame
find_page
[ "$(margin_brightness)" -gt 200 ] || fail "the page is not white by day"
cp "$SCREEN" "$WORK/day.ppm"
keep_screen photo-day
click_at_centre "$VIEW"
xdotool key ctrl+shift+n
wait_for 10 is_dark || fail "Ctrl+Shift+N did not darken the page"
cp "$SCREEN" "$WORK/night.ppm"
keep_screen photo-night
diff=$(photo_differences "$WORK/day.ppm" "$WORK/night.ppm")
[ "$diff" -eq 0 ] || fail "$diff pixels of the photograph changed at night"
close_app_and_check

# Remembered with the file; the text page is light on dark too.
start_app "$DOCS/image.pdf"
wait_for 30 has_doc_windows 1 || fail "no document window"
find_page
[ "$(margin_brightness)" -lt 60 ] || fail "night reading was not remembered"
close_app_and_check
start_app "$DOCS/text.pdf"
wait_for 30 has_doc_windows 1 || fail "no document window"
enlarge_frame
find_page
keep_screen text-day
click_at_centre "$VIEW"
xdotool key ctrl+shift+n
wait_for 10 is_dark || fail "Ctrl+Shift+N did not darken the text page"
light=$(ppm_python '
img = ppm(sys.argv[1])
x, y, w, h = map(int, sys.argv[2:6])
s = w / 595.0
print(sum(1 for yy in range(int(y + 30 * s), int(y + 46 * s)) for xx in range(int(x + 72 * s), int(x + 400 * s))
          if min(px(img, xx, yy)) > 170))
' "$SCREEN" "$PAGE_X" "$PAGE_Y" "$PAGE_W" "$PAGE_H")
[ "$light" -gt 100 ] || fail "the first line of text is not light on the dark page ($light pixels)"
keep_screen text-night
close_app_and_check

render "$WORK/after.png"
cmp -s "$WORK/before.png" "$WORK/after.png" || fail "corvane-pdf render changed with night reading"
echo "PASS"
