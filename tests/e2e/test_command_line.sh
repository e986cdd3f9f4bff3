#!/usr/bin/env bash
# Files on the command line: options answer without a display; a relative path and a file: URI
# open as two tiled windows titled with their paths; a second corvane hands its file to the
# running frame over the session bus and ends, unless --new-window; without a session bus each
# start has a frame of its own; a missing file shows the file-open error box and the frame stays;
# nothing is written to disk.
source "$(dirname "$0")/e2e_lib.sh" "$@"

cp "$FIXTURES/multipage.pdf" "$DOCS/first.pdf"
cp "$FIXTURES/text.pdf" "$DOCS/second copy.pdf"
cp "$FIXTURES/links.pdf" "$DOCS/third.pdf"
cp "$FIXTURES/forms.pdf" "$DOCS/fourth.pdf"

# --help, --version and a wrong option: no display is needed, nothing opens.
run_options() {
  env -u DISPLAY -u WAYLAND_DISPLAY "${APP_ENV[@]}" "$BIN/corvane" "$@" \
    >"$WORK/out" 2>"$WORK/err"
}
status=0
run_options --version || status=$?
[ $status -eq 0 ] || fail "--version ended with $status"
grep -qxP 'corvane \d+\.\d+\.\d+' "$WORK/out" || fail "--version printed: $(cat "$WORK/out")"
status=0
run_options --help || status=$?
[ $status -eq 0 ] || fail "--help ended with $status"
grep -q '^Usage: corvane ' "$WORK/out" || fail "--help printed: $(cat "$WORK/out")"
status=0
run_options --frobnicate first.pdf || status=$?
[ $status -eq 2 ] || fail "an unknown option ended with $status"
grep -q 'frobnicate' "$WORK/err" || fail "the unknown option is not named: $(cat "$WORK/err")"
[ ! -s "$WORK/out" ] || fail "an unknown option printed to standard output"

start_session

# A relative path against the working folder, and a file: URI with an escaped space.
cd "$DOCS"
start_app first.pdf "file://$DOCS/second%20copy.pdf"
wait_for 10 has_doc_windows 2 || fail "expected two document windows"
doc_windows | grep -qP "^\\Q$DOCS/first.pdf\\E\t" || fail "no window titled $DOCS/first.pdf"
doc_windows | grep -qP "^\\Q$DOCS/second copy.pdf\\E\t" || fail "no window titled $DOCS/second copy.pdf"
# Tiled as after an Open of two files: one above the other.
tops=$(doc_windows | cut -f2 | cut -d' ' -f2 | sort -u | wc -l)
[ "$tops" -eq 2 ] || fail "the two windows are not tiled: $(doc_windows)"

# A second corvane: the running frame takes its file, and it ends at once with status 0.
second() {
  env -u QT_QPA_PLATFORM "${APP_ENV[@]}" timeout 20 "$BIN/corvane" "$@" >"$WORK/second.log" 2>&1
}
status=0
second third.pdf || status=$?
[ $status -eq 0 ] || fail "the second corvane ended with $status: $(cat "$WORK/second.log")"
wait_for 10 has_doc_windows 3 || fail "the running frame did not open the third file"
doc_windows | grep -qP "^\\Q$DOCS/third.pdf\\E\t" || fail "no window titled $DOCS/third.pdf"
[ "$(xdotool search --onlyvisible --name '^Corvane$' | wc -l)" -eq 1 ] || fail "a second frame appeared"
# Without files it only brings the frame forward.
status=0
second || status=$?
[ $status -eq 0 ] || fail "a second corvane without files ended with $status"
[ "$(doc_window_count)" -eq 3 ] || fail "a second corvane without files changed the windows"

# --new-window: a frame of its own, which does not take the running frame's requests.
env -u QT_QPA_PLATFORM "${APP_ENV[@]}" "$BIN/corvane" --new-window fourth.pdf >"$WORK/new.log" 2>&1 &
NEW_PID=$!
wait_for 20 bash -c "xdotool search --all --onlyvisible --pid $NEW_PID --name '^Corvane\$'" ||
  fail "--new-window showed no frame of its own"
kill "$NEW_PID"
wait "$NEW_PID" || true
[ "$(doc_window_count)" -eq 3 ] || fail "--new-window opened its file in the running frame"
close_app_and_check

# Without a session bus: each start is a frame of its own, and says nothing about it.
# (The accessibility bridge would look for a bus of its own: it is left off.)
no_bus_env=()
for e in "${APP_ENV[@]}"; do
  [[ $e == QT_LINUX_ACCESSIBILITY_ALWAYS_ON=* ]] || no_bus_env+=("$e")
done
no_bus() {
  exec env -u QT_QPA_PLATFORM -u DBUS_SESSION_BUS_ADDRESS "${no_bus_env[@]}" "$BIN/corvane" "$@"
}
no_bus first.pdf >"$WORK/alone1.log" 2>&1 &
ALONE1=$!
no_bus third.pdf >"$WORK/alone2.log" 2>&1 &
ALONE2=$!
for pid in $ALONE1 $ALONE2; do
  wait_for 20 bash -c "xdotool search --all --onlyvisible --pid $pid --name '^Corvane\$'" ||
    fail "without a session bus, corvane $pid showed no frame"
done
kill "$ALONE1" "$ALONE2"
wait "$ALONE1" "$ALONE2" || true
! grep -qi 'bus' "$WORK/alone1.log" "$WORK/alone2.log" ||
  fail "corvane spoke of the missing bus: $(cat "$WORK/alone1.log" "$WORK/alone2.log")"
written=$(unexpected_writes)
[ -z "$written" ] || fail "corvane without a bus wrote to disk: $written"

# A missing file: the file-open error box; the frame stays with the file's empty window.
launch_app "$DOCS/missing.pdf"
wait_ui '^  alert\tCorvane\t' 15 "no error box for a missing file"
ui_has "^\\s+label\\t\\Qファイル $DOCS/missing.pdf は開けません。 No such file or directory \\E" ||
  fail "the error box does not give the file-open error"
xdotool key Return
wait_no_ui '^  alert\t' 10 "Enter did not close the error box"
find_frame
[ "$(doc_windows | cut -f1)" = "$DOCS/missing.pdf" ] || fail "the missing file's window did not stay"
close_app_and_check
echo "PASS"
