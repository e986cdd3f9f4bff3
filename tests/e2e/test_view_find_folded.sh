#!/usr/bin/env bash
# Find with folding on a Japanese page: 「ぱっけーじ」 entered into the find bar finds the same three
# hits as 「パッケージ」, marked on the characters of each katakana word on the screen; with
# 全角と半角を区別 and ひらがなとカタカナを区別 checked it finds none and nothing is marked.
source "$(dirname "$0")/e2e_lib.sh" "$@"

cp "$FIXTURES/kana.pdf" "$DOCS/kana.pdf"

# kana.pdf: "パッケージ" at size 24 (1 em per character) on baselines 760, 700, 640, from x 72,
# 264 and 144, 120 points wide. Boxes "left bottom right top" in page points, inset a little.
BOXES="75 759 189 777;267 699 381 717;147 639 261 657"

# Marked pixels (the marks' orange over the page: 254, 199, 153) inside each box and outside
# all of them (boxes grown by 8 points) on the page: "in1 in2 in3 out" with in as per mille of
# the box's pixels.
mark_counts() {
  screen_ppm "$WORK/marks.ppm"
  ppm_python '
img = ppm(sys.argv[1])
l, t, w, h = map(int, sys.argv[2].split())
boxes = [tuple(map(float, b.split())) for b in sys.argv[3].split(";")]
# The page may run below the view: its width gives the scale.
def screen(x, y):
    return l + x * w / 595, t + (842 - y) * w / 595
def marked(c):
    return all(abs(a - b) <= 14 for a, b in zip(c, (254, 199, 153)))
out = []
grown = []
for x0, y0, x1, y1 in boxes:
    sx0, sy1 = screen(x0, y0)
    sx1, sy0 = screen(x1, y1)
    n = total = 0
    for y in range(int(sy0), int(sy1)):
        for x in range(int(sx0), int(sx1)):
            total += 1
            n += marked(px(img, x, y))
    out.append(str(1000 * n // max(total, 1)))
    gx0, gy1 = screen(x0 - 8, y0 - 8)
    gx1, gy0 = screen(x1 + 8, y1 + 8)
    grown.append((gx0, gy0, gx1, gy1))
stray = 0
for y in range(t, t + h):
    for x in range(l, l + w):
        if marked(px(img, x, y)) and not any(a <= x <= c and b <= y <= d for a, b, c, d in grown):
            stray += 1
out.append(str(stray))
print(" ".join(out))
' "$WORK/marks.ppm" "$PAGE_X $PAGE_Y $PAGE_W $PAGE_H" "$BOXES"
}

# The last counts of on_the_words or nothing_marked, for the messages: a new scan takes a second.
COUNTS=
# Every katakana word is well covered by marks (one character of five would be some 200), and no mark lies elsewhere on the page.
on_the_words() {
  local a b c stray
  COUNTS=$(mark_counts)
  read -r a b c stray <<<"$COUNTS"
  [ "$a" -gt 350 ] && [ "$b" -gt 350 ] && [ "$c" -gt 350 ] && [ "$stray" -lt 20 ]
}
nothing_marked() {
  local a b c stray
  COUNTS=$(mark_counts)
  read -r a b c stray <<<"$COUNTS"
  [ "$a" -eq 0 ] && [ "$b" -eq 0 ] && [ "$c" -eq 0 ] && [ "$stray" -eq 0 ]
}

# Replaces the find bar's text with Text as an input method commits it: all at once. (xdotool's
# typing of kana remaps a key for each character, which the program can read too late.)
query() {
  set_clipboard "$1"
  xdotool key ctrl+a ctrl+v
}

start_session
start_app
show_document kana.pdf
click_at_centre "$VIEW"

xdotool key ctrl+f
wait_ui '^\s+text\t検索する文字列\t[^\t]*\t[^\t]*focused' 10 "Ctrl+F did not put the focus into the find bar"

query "ぱっけーじ"
wait_ui '^\s+label\t3 件\t' 30 "「ぱっけーじ」 does not find the three katakana words"
# The search opened the side pane on its hits, beside the page: the page moved.
find_page
wait_for 10 on_the_words || fail "the marks of 「ぱっけーじ」 are not on the words (per mille in the boxes and stray pixels: $COUNTS)"
echo "ぱっけーじ: $COUNTS"

query "パッケージ"
wait_ui '^\s+label\t3 件\t' 30 "「パッケージ」 does not find its three words"
wait_for 10 on_the_words || fail "the marks of 「パッケージ」 are not on the words ($COUNTS)"
echo "パッケージ: $COUNTS"

# Folding off: both boxes checked, then the hiragana finds nothing.
for box in 全角と半角を区別 ひらがなとカタカナを区別; do
  extents=$(extents_of "check box" "$box") || fail "no check box $box"
  [ -n "$extents" ] || fail "no check box $box"
  click_at_centre "$extents"
  wait_ui "^\\s+check box\\t$box\\t[^\\t]*\\t[^\\t]*checked" 10 "$box is not checked"
done
xdotool key ctrl+f
wait_ui '^\s+text\t検索する文字列\t[^\t]*\t[^\t]*focused' 10 "the find bar's text box did not take the focus back"
query "ぱっけーじ"
wait_ui '^\s+label\t見つかりません\t' 30 "with folding off 「ぱっけーじ」 still finds something"
wait_for 10 nothing_marked || fail "with folding off marks stay ($COUNTS)"

close_app_and_check
echo "PASS"
