#!/usr/bin/env bash
# Makes doc/corvane.png, the README's picture: the viewer under a private X server with a
# generated guide (scripts/make_sample_document.py) after a search for 「検索」, the side pane on
# 検索結果 and a hit chosen from it. Run as root where mount namespaces are allowed, the document
# lies in /home/reader/Documents of a namespace of the script's own, so that the window's title
# names no temporary folder; elsewhere it lies in the script's temporary folder.
#   scripts/make_screenshot.sh [BUILD_DIR]   (after a build; default build)
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${CORVANE_SHOT_NAMESPACE:-}" ] && [ "$(id -u)" -eq 0 ] &&
  unshare --mount --propagation private true 2>/dev/null; then
  exec env CORVANE_SHOT_NAMESPACE=1 unshare --mount --propagation private "$0" "$@"
fi
build=$(cd "${1:-$root/build}" && pwd)
source "$root/tests/e2e/e2e_lib.sh" "$build/bin" "$root/tests/fixtures"

shot=$root/doc/corvane.png
docs=$DOCS
# A tmpfs over /home inside this namespace alone: nothing outside sees it, and it goes with us.
if [ -n "${CORVANE_SHOT_NAMESPACE:-}" ] && mount -t tmpfs -o size=16m corvane-shot /home; then
  docs=/home/reader/Documents
  mkdir -p "$docs"
fi
guide=$docs/Corvane-guide.pdf
python3 "$root/scripts/make_sample_document.py" "$guide" || fail "cannot make the guide"
word=検索
hits=$("$BIN/corvane-pdf" find "$guide" "$word" |
  "$PYTHON" -c 'import json, sys; print(len(json.load(sys.stdin)))')

start_session
start_app
xdotool windowmove --sync "$FRAME" 0 0 >/dev/null 2>&1 || true
xdotool windowsize --sync "$FRAME" 1000 700 >/dev/null 2>&1 || true
hand_over "$guide"
wait_for 20 has_doc_windows 1 || fail "expected the guide's window"
activate_frame
xdotool key ctrl+f
wait_ui '^\s+text\t検索する文字列\t[^\t]*\t[^\t]*focused' 10 "Ctrl+F did not open the find bar"
# As an input method commits it: all at once.
set_clipboard "$word"
xdotool key ctrl+v
wait_ui "^\\s+label\\t$hits 件\\t" 20 "the list does not count the $hits hits of 「$word」"
# A hit of the second page chosen by keys, as a reader would.
xdotool key F6
wait_ui '^\s+list\t検索結果\t[^\t]*\t[^\t]*focused' 10 "F6 did not move into the list"
xdotool key Home
for _ in 1 2 3 4 5; do xdotool key Down; done
xdotool key Return
wait_ui '^\s+label\tページ 2 / 4\t' 10 "the chosen hit did not turn to page 2"
# The page and the list settle before the picture.
sleep 1

read -r fx fy fw fh <<<"$(extents_of frame Corvane)"
mkdir -p "$(dirname "$shot")"
import -window root -crop "${fw}x${fh}+$fx+$fy" +repage "$WORK/full.png" ||
  fail "no screenshot"
convert "$WORK/full.png" -resize 800x -strip -colors 128 "PNG8:$shot" || fail "no small PNG"
close_app_and_check
echo "screenshot: $shot ($(stat -c %s "$shot") bytes)"
