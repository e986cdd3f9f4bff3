#!/usr/bin/env bash
# The Open dialog as a user meets it: its labels and buttons in Japanese; a full path typed
# without quotes and Enter open the file, leave no completion list over the document, and
# Page Down then turns the page; Ctrl+F6 and Ctrl+F4 reach the document windows. Screenshots
# of the dialog and of the opened document: e2e-open-dialog.png and e2e-typed-path.png in the
# build folder.
source "$(dirname "$0")/e2e_lib.sh" "$@"

cp "$FIXTURES/multipage.pdf" "$DOCS/typed.pdf"
cp "$FIXTURES/text.pdf" "$DOCS/typing.pdf"  # the completion list has a choice to offer
dialog_shot=$(dirname "$BIN")/e2e-open-dialog.png
doc_shot=$(dirname "$BIN")/e2e-typed-path.png
rm -f "$dialog_shot" "$doc_shot"

# Visible windows of corvane other than the frame (a left-over popup would be one).
stray_windows() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null); do
    [ "$w" = "$FRAME" ] || echo "$w"
  done
}

# The page view's pixels, as a checksum.
view_sum() {
  local x y w h
  read -r x y w h <<<"$(page_view_extents)"
  import -window root -crop "${w}x$h+$x+$y" +repage ppm:- | md5sum | cut -d' ' -f1
}

start_session
start_app

activate_frame
xdotool key ctrl+o
wait_for 10 dialog_active || fail "the Open dialog did not appear"
wait_ui '^\s+text\t[^\t]*\t[^\t]*\t[^\t]*focused' 10 "the Open dialog's name field has no focus"
# The toolkit's texts in Japanese: the buttons and the labels of the name and type fields.
wait_ui '^\s+push button\tキャンセル\t' 10 "the Open dialog has no キャンセル button"
ui_has '^\s+push button\t開く' || fail "the Open dialog has no 開く button"
ui_has '^\s+label\tファイル名' || fail "the Open dialog has no ファイル名 label"
ui_has '^\s+label\tファイルの種類' || fail "the Open dialog has no ファイルの種類 label"
ui_has '^\s+(push button|label)\t(Cancel|Open|File name:|Look in:)\t' &&
  fail "the Open dialog still shows English texts"
dialog=$(xdotool search --onlyvisible --name '^開く$' | sed -n 1p)
import -window "$dialog" "$dialog_shot" || fail "no screenshot of the dialog"
echo "screenshot: $dialog_shot"

# A full path, typed as it is, then Enter once the completion list has had time to show.
xdotool type --delay 15 "$DOCS/typ"
sleep 1
xdotool type --delay 15 "ed.pdf"
sleep 1
xdotool key Return
wait_for 10 has_doc_windows 1 || fail "the typed path did not open"
has_doc_window "$DOCS/typed.pdf" || fail "no window titled $DOCS/typed.pdf"
wait_for 10 bash -c '! xdotool search --onlyvisible --name "^開く$"' || fail "the dialog stayed"
sleep 1
[ -z "$(stray_windows)" ] || fail "a window of the dialog stayed on the screen: $(stray_windows)"
find_page

# Page Down reaches the page view and turns the page.
before=$(view_sum)
xdotool key Next
turned=
for _ in $(seq 50); do
  [ "$(view_sum)" != "$before" ] && turned=1 && break
  sleep 0.1
done
[ -n "$turned" ] || fail "Page Down did not turn the page"
read -r fx fy fw fh <<<"$(extents_of frame Corvane)"
import -window root -crop "${fw}x$((fh + 30))+$fx+$((fy - 30))" +repage "$doc_shot" ||
  fail "no screenshot"
echo "screenshot: $doc_shot"

# The MDI keys from the page view: Ctrl+F6 goes to the other window, Ctrl+F4 closes windows.
open_files "$DOCS" typing.pdf
wait_for 10 has_doc_windows 2 || fail "the second file did not open"
# typing.pdf, opened last, is active; Ctrl+F6 activates typed.pdf, which Ctrl+F4 then closes.
xdotool key ctrl+F6
sleep 0.5
xdotool key ctrl+F4
wait_for 10 has_doc_windows 1 || fail "Ctrl+F4 did not close a window"
has_doc_window "$DOCS/typing.pdf" || fail "Ctrl+F6 did not go to the other window"
xdotool key ctrl+F4
wait_for 10 has_doc_windows 0 || fail "Ctrl+F4 did not close the last window"

close_app_and_check
echo "PASS"
