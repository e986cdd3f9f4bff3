#!/usr/bin/env bash
# Makes doc/corvane.png, the README's picture: the viewer under a private X server with two
# documents, the active one with its side pane open on the outline.
#   scripts/make_screenshot.sh [BUILD_DIR]   (after a build; default build)
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
source "$root/tests/e2e/e2e_lib.sh" "$build/bin" "$root/tests/fixtures"

shot=$root/doc/corvane.png
cp "$FIXTURES/multipage.pdf" "$DOCS/report.pdf"
cp "$FIXTURES/outline.pdf" "$DOCS/manual.pdf"

start_session
start_app
xdotool windowmove --sync "$FRAME" 0 0 >/dev/null 2>&1 || true
xdotool windowsize --sync "$FRAME" 1000 700 >/dev/null 2>&1 || true
# Handed to the frame at its final size, so that they are tiled to fill it.
hand_over "$DOCS/report.pdf" "$DOCS/manual.pdf"
wait_for 20 has_doc_windows 2 || fail "expected two document windows"
activate_frame
xdotool key F9
wait_ui '^\s+tree\t目次\t' 10 "F9 did not show the outline"
# The pane and the page settle before the picture.
sleep 1

read -r fx fy fw fh <<<"$(extents_of frame Corvane)"
mkdir -p "$(dirname "$shot")"
import -window root -crop "${fw}x${fh}+$fx+$fy" +repage "$WORK/full.png" ||
  fail "no screenshot"
convert "$WORK/full.png" -resize 800x -strip -colors 128 "PNG8:$shot" || fail "no small PNG"
close_app_and_check
echo "screenshot: $shot ($(stat -c %s "$shot") bytes)"
