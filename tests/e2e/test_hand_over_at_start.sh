#!/usr/bin/env bash
# A second corvane started while the first is still starting hands its file to the first and
# ends: the name on the session bus is taken before the frame is built, and a request that comes
# before the frame exists waits for it. Two started together end as one frame with both files,
# whichever of them took the name. The page, the remembered positions and the recent list come
# back as on any start.
source "$(dirname "$0")/e2e_lib.sh" "$@"

cp "$FIXTURES/multipage.pdf" "$DOCS/first.pdf"
cp "$FIXTURES/text.pdf" "$DOCS/second.pdf"
cp "$FIXTURES/links.pdf" "$DOCS/third.pdf"
APP_ID=io.github.corvane.Corvane

name_owned() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$APP_ID" 2>/dev/null | grep -q 'boolean true'
}
frames() { { xdotool search --onlyvisible --name '^Corvane$' 2>/dev/null || true; } | wc -l; }
one_frame_with() { # count: one frame on screen, holding Count document windows
  [ "$(frames)" -eq 1 ] && has_doc_windows "$1"
}

start_session

# 1. The first is held up where it reads its remembered positions, after it took the name and
# before it builds its frame (strace delays each call on that file by 2 s); the second starts
# meanwhile and must hand its file over and end, and the first then opens both. The sanitizer
# build's leak check cannot run under a tracer: it is off for this one process.
env -u QT_QPA_PLATFORM "${APP_ENV[@]}" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  strace -f -qq -o /dev/null -P "$STATE_FILE" \
  -e trace=%file,%desc -e inject=%file,%desc:delay_enter=2000000 \
  "$BIN/corvane" "$DOCS/first.pdf" >"$WORK/app.log" 2>&1 &
APP_PID=$!
deadline=$((SECONDS + 30))
until name_owned; do
  kill -0 "$APP_PID" 2>/dev/null || fail "the first corvane ended before it took the name"
  [ $SECONDS -lt $deadline ] || fail "the first corvane did not take its name on the bus"
  sleep 0.05
done
early_frames=$(frames)
hand_over "$DOCS/second.pdf"
wait_for 30 one_frame_with 2 ||
  fail "expected one frame with both files; frames: $(frames), windows: $(doc_windows)"
has_doc_window "$DOCS/first.pdf" || fail "the first start's own file is missing"
has_doc_window "$DOCS/second.pdf" || fail "the handed-over file is missing"
[ "$early_frames" -eq 0 ] ||
  echo "note: the first start's frame was already on screen when the second came"
# The frame's process is strace's child.
FRAME=$(xdotool search --onlyvisible --name '^Corvane$' | sed -n 1p)
activate_frame
close_app_and_check

# 2. Both started together: one of them takes the name, the other hands over to it.
launch_pair() {
  env -u QT_QPA_PLATFORM "${APP_ENV[@]}" "$BIN/corvane" "$DOCS/first.pdf" >"$WORK/a.log" 2>&1 &
  A_PID=$!
  env -u QT_QPA_PLATFORM "${APP_ENV[@]}" "$BIN/corvane" "$DOCS/third.pdf" >"$WORK/b.log" 2>&1 &
  B_PID=$!
}
ended() { ! kill -0 "$1" 2>/dev/null; }
one_ended() { ended "$A_PID" || ended "$B_PID"; }
launch_pair
wait_for 30 one_ended || fail "neither of two corvanes started together handed over and ended"
if ended "$A_PID"; then
  wait "$A_PID" || fail "the corvane that handed over ended with $?: $(cat "$WORK/a.log")"
  APP_PID=$B_PID
else
  wait "$B_PID" || fail "the corvane that handed over ended with $?: $(cat "$WORK/b.log")"
  APP_PID=$A_PID
fi
wait_for 30 one_frame_with 2 ||
  fail "expected one frame with both files; frames: $(frames), windows: $(doc_windows)"
has_doc_window "$DOCS/first.pdf" || fail "first.pdf is missing"
has_doc_window "$DOCS/third.pdf" || fail "third.pdf is missing"
# The first page is on screen (the remembered positions and recent list: see below).
wait_ui '^\s+label\tページ 1 / ' 20 "the status bar shows no page"
find_frame
close_app_and_check

# 3. What the start now does after the first page still comes back: the position and the
# desktop's recent list.
grep -qF "$DOCS/first.pdf" "$STATE_FILE" || fail "the state does not name first.pdf"
grep -qF "file://$DOCS/third.pdf" "$RECENT_LIST" || fail "the recent list lacks third.pdf"
start_app "$DOCS/first.pdf"
wait_for 30 has_doc_windows 1 || fail "no document window"
VIEW=$(page_view_extents) || fail "no page view"
click_at_centre "$VIEW"
xdotool key Next Next
wait_ui '^\s+label\tページ 3 / 4\t' 15 "Page Down did not reach page 3"
close_app_and_check
start_app "$DOCS/first.pdf"
wait_ui '^\s+label\tページ 3 / 4\t' 20 "the page was not remembered"
close_app_and_check
echo PASS
