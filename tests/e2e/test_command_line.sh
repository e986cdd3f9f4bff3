#!/usr/bin/env bash
# Files on the command line: options answer without a display; a relative path and a file: URI
# open as two tiled windows titled with their paths; a second corvane hands its file to the
# running frame over the session bus and ends, unless --new-window; without a session bus each
# start has a frame of its own; a missing file shows the file-open error box and the frame stays;
# nothing is written to disk but the remembered positions and the recent list.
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
has_doc_window "$DOCS/first.pdf" || fail "no window titled $DOCS/first.pdf"
has_doc_window "$DOCS/second copy.pdf" || fail "no window titled $DOCS/second copy.pdf"
# Tiled as after an Open of two files: one above the other.
tops=$(doc_windows | cut -f2 | cut -d' ' -f2 | sort -u | wc -l)
[ "$tops" -eq 2 ] || fail "the two windows are not tiled: $(doc_windows)"

# A second corvane: the running frame takes its file, and it ends at once with status 0.
hand_over third.pdf
wait_for 10 has_doc_windows 3 || fail "the running frame did not open the third file"
has_doc_window "$DOCS/third.pdf" || fail "no window titled $DOCS/third.pdf"
[ "$(xdotool search --onlyvisible --name '^Corvane$' | wc -l)" -eq 1 ] || fail "a second frame appeared"
# Without files it only brings the frame forward.
hand_over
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

# Without a session bus: each start is a frame of its own, says nothing about it, and starts no
# bus. Where dbus-x11 is installed, libdbus would run dbus-launch for the accessibility bridge
# (which is kept on here to ask), and dbus-launch writes ~/.dbus; the trace shows that nothing
# even tries, so this holds on machines with and without it.
no_bus() {
  local trace=$1
  shift
  exec env -u QT_QPA_PLATFORM -u DBUS_SESSION_BUS_ADDRESS "${APP_ENV[@]}" \
    strace -f -qq -e trace=execve -o "$trace" "$BIN/corvane" "$@"
}
no_bus "$WORK/alone1.trace" first.pdf >"$WORK/alone1.log" 2>&1 &
ALONE1=$!
no_bus "$WORK/alone2.trace" third.pdf >"$WORK/alone2.log" 2>&1 &
ALONE2=$!
# corvane runs as the tracer's child.
traced_frame() {
  local pid
  pid=$(pgrep -P "$1") || return 1
  xdotool search --all --onlyvisible --pid "$pid" --name '^Corvane$'
}
for pid in $ALONE1 $ALONE2; do
  wait_for 20 traced_frame "$pid" || fail "without a session bus, corvane under $pid showed no frame"
done
# A bus that was started would outlive corvane under its tracer: the tracers are ended too.
alone=$(pgrep -P "$ALONE1" -P "$ALONE2" | tr '\n' ' ')
kill $alone
gone() { for pid in $alone; do ! kill -0 "$pid" 2>/dev/null || return 1; done; }
wait_for 15 gone || fail "corvane without a bus did not end"
kill -KILL "$ALONE1" "$ALONE2" 2>/dev/null || true
wait "$ALONE1" "$ALONE2" 2>/dev/null || true
! grep -qi 'bus' "$WORK/alone1.log" "$WORK/alone2.log" ||
  fail "corvane spoke of the missing bus: $(cat "$WORK/alone1.log" "$WORK/alone2.log")"
launched=$(grep -h 'dbus-launch' "$WORK/alone1.trace" "$WORK/alone2.trace" || true)
[ -z "$launched" ] || fail "corvane without a bus tried to start one: $launched"
grep -q 'execve(' "$WORK/alone1.trace" || fail "the trace of corvane is empty"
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
