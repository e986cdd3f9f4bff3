#!/usr/bin/env bash
# An opened PDF shows its first page fitted and centred on gray, with the same pixels as the
# document model's own render of that page at that size; after the window grows the page is
# fitted again and still matches.
source "$(dirname "$0")/e2e_lib.sh" "$@"

cp "$FIXTURES/multipage.pdf" "$DOCS/multipage.pdf"

# Prints "overall ink" mean absolute differences between the page on the screen and a render:
# over all pixels, and over the pixels that are ink (not near white) in either picture.
compare_with_render() {
  local page=$1
  "$BIN/corvane-pdf" render "$DOCS/multipage.pdf" --page "$page" --size "${PAGE_W}x$PAGE_H" \
    --out "$WORK/render.png" >/dev/null || fail "corvane-pdf could not render page $page"
  convert "$WORK/render.png" -depth 8 "ppm:$WORK/render.ppm" || fail "cannot read the render"
  ppm_python '
screen, render = ppm(sys.argv[1]), ppm(sys.argv[2])
x0, y0, w, h = map(int, sys.argv[3:7])
assert render[0] == w and render[1] == h, "render size %dx%d" % render[:2]
total = ink = ink_n = 0
for y in range(h):
    for x in range(w):
        a, b = px(screen, x0 + x, y0 + y), px(render, x, y)
        d = sum(abs(p - q) for p, q in zip(a, b)) / 3
        total += d
        if min(a) < 200 or min(b) < 200:
            ink += d
            ink_n += 1
print("%.3f %.3f %d" % (total / (w * h), ink / max(ink_n, 1), ink_n))
' "$SCREEN" "$WORK/render.ppm" "$PAGE_X" "$PAGE_Y" "$PAGE_W" "$PAGE_H"
}

# The page is fitted (touches two opposite sides of the view), centred, and everything of the
# view outside it is background gray.
check_layout() {
  local vx vy vw vh
  read -r vx vy vw vh <<<"$VIEW"
  local gap_l=$((PAGE_X - vx)) gap_r=$((vx + vw - PAGE_X - PAGE_W))
  local gap_t=$((PAGE_Y - vy)) gap_b=$((vy + vh - PAGE_Y - PAGE_H))
  { [ $gap_t -eq 0 ] && [ $gap_b -eq 0 ]; } || { [ $gap_l -eq 0 ] && [ $gap_r -eq 0 ]; } ||
    fail "page $PAGE_X $PAGE_Y $PAGE_W $PAGE_H is not fitted into the view $VIEW"
  [ $((gap_l - gap_r)) -ge -1 ] && [ $((gap_l - gap_r)) -le 1 ] &&
    [ $((gap_t - gap_b)) -ge -1 ] && [ $((gap_t - gap_b)) -le 1 ] ||
    fail "page $PAGE_X $PAGE_Y $PAGE_W $PAGE_H is not centred in the view $VIEW"
  # An A4 page keeps its proportions (within a pixel of rounding).
  local expected_w=$(((PAGE_H * 595 + 421) / 842))
  [ $((PAGE_W - expected_w)) -ge -1 ] && [ $((PAGE_W - expected_w)) -le 1 ] ||
    fail "page ${PAGE_W}x$PAGE_H is not A4-shaped"
  local bad
  bad=$(ppm_python '
img = ppm(sys.argv[1])
vx, vy, vw, vh, px0, py0, pw, ph = map(int, sys.argv[2:10])
bad = 0
for y in range(vy, vy + vh):
    for x in range(vx, vx + vw):
        if not (px0 <= x < px0 + pw and py0 <= y < py0 + ph) and px(img, x, y) != (128, 128, 128):
            bad += 1
print(bad)
' "$SCREEN" $VIEW "$PAGE_X" "$PAGE_Y" "$PAGE_W" "$PAGE_H")
  [ "$bad" -eq 0 ] || fail "$bad pixels around the page are not gray 0x808080"
}

# The page on the screen is page 1 as the document model draws it, and not page 2.
check_pixels() {
  local overall ink n
  read -r overall ink n <<<"$(compare_with_render 1)"
  echo "page 1 at ${PAGE_W}x$PAGE_H: mean difference $overall, on $n ink pixels $ink"
  [ "$n" -gt 200 ] || fail "the page shows almost no text ($n ink pixels)"
  awk -v o="$overall" -v i="$ink" 'BEGIN { exit !(o < 1.0 && i < 8) }' ||
    fail "the page differs from the render of page 1: mean $overall, ink $ink"
  read -r overall ink n <<<"$(compare_with_render 2)"
  awk -v i="$ink" 'BEGIN { exit !(i > 30) }' ||
    fail "the comparison cannot tell page 1 from page 2 (ink difference $ink)"
}

start_session
start_app
open_files "$DOCS" multipage.pdf
wait_for 10 has_doc_windows 1 || fail "no document window"

find_page
check_layout
check_pixels
small=$PAGE_H

enlarge_frame
find_page
[ "$PAGE_H" -gt "$small" ] || fail "the page did not grow with the window ($small -> $PAGE_H)"
check_layout
check_pixels

close_app_and_check
echo "PASS"
