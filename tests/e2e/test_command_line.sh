#!/usr/bin/env bash
# Files on the command line: options answer without a display; a relative path and a file: URI
# open as two tiled windows titled with their paths; a missing file shows the file-open error box
# and the frame stays; nothing is written to disk.
source "$(dirname "$0")/e2e_lib.sh" "$@"

cp "$FIXTURES/multipage.pdf" "$DOCS/first.pdf"
cp "$FIXTURES/text.pdf" "$DOCS/second copy.pdf"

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
wait_for 10 test "$(doc_window_count)" -eq 2 || fail "expected two document windows"
doc_windows | grep -qP "^\\Q$DOCS/first.pdf\\E\t" || fail "no window titled $DOCS/first.pdf"
doc_windows | grep -qP "^\\Q$DOCS/second copy.pdf\\E\t" || fail "no window titled $DOCS/second copy.pdf"
# Tiled as after an Open of two files: one above the other.
tops=$(doc_windows | cut -f2 | cut -d' ' -f2 | sort -u | wc -l)
[ "$tops" -eq 2 ] || fail "the two windows are not tiled: $(doc_windows)"
close_app_and_check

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
