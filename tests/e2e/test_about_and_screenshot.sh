#!/usr/bin/env bash
# The About box opens from its tool button and closes with Enter. Then a look at the frame with
# two documents, a hint in the status bar and a tool tip: saved as e2e-frame.png in the build
# folder, for a person to check that the Japanese captions render.
source "$(dirname "$0")/e2e_lib.sh" "$@"

# Japanese names cannot be typed reliably: the files are chosen in the dialog's list.
mkdir "$DOCS/jp"
cp "$FIXTURES/multipage.pdf" "$DOCS/jp/報告書.pdf"
cp "$FIXTURES/text.pdf" "$DOCS/jp/テキスト.pdf"
shot=$(dirname "$BIN")/e2e-frame.png
rm -f "$shot"

start_session
start_app

click_at_centre "$(extents_of 'push button' 'バージョン情報\(A\)\.\.\.')"
wait_ui '^  dialog\tバージョン情報\t' 10 "the About box did not open"
for text in '製品名: Corvane' 'バージョン1.1.2' '謝辞' 'PDFium & Qt'; do
  ui_has "^\\s+label\\t$text\\t" || fail "the About box lacks \"$text\""
done
ui_has '^\s+push button\tOK\t' || fail "the About box has no OK button"
xdotool key Return
wait_no_ui '^  dialog\tバージョン情報\t' 10 "Enter did not close the About box"

open_all_files "$DOCS/jp"
wait_for 10 has_doc_windows 2 || fail "expected two document windows"
has_doc_window "$DOCS/jp/報告書.pdf" || fail "no window titled 報告書.pdf"

# Hovering a tool button: its short hint as a tool tip, its long hint in the status bar.
read -r x y w h <<<"$(extents_of 'push button' '開く\(O\)')"
xdotool mousemove --sync $((x + w / 2)) $((y + h / 2))
wait_ui '^    status bar\tファイルを開く\t' 10 "the status bar does not show the long hint"
wait_ui '^  tool tip\t開く\t' 10 "no tool tip with the short hint"

read -r fx fy fw fh <<<"$(extents_of frame Corvane)"
import -window root -crop "${fw}x$((fh + 30))+$fx+$((fy - 30))" +repage "$shot" ||
  fail "no screenshot"
echo "screenshot: $shot"

close_app_and_check
echo "PASS"
