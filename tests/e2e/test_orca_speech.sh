#!/usr/bin/env bash
# What Orca says, read from its debug log (its SPEECH OUTPUT lines), with Orca started before
# corvane as on a blind reader's desktop: opening speaks the page; Page Down the new page's
# first line; Ctrl+F the find field, the finished search its count, Escape the page again; in
# caret mode (F7) Down the next line and Shift+Right the selected character; Tab names a link
# and Enter turns to its target; F6 names the side pane's list; a second document's opening
# speaks its page.
source "$(dirname "$0")/e2e_lib.sh" "$@"

command -v orca >/dev/null || fail "orca is not installed (scripts/setup.sh installs it)"
cp "$FIXTURES/links.pdf" "$DOCS/links.pdf"

source "$E2E_DIR/orca_lib.sh"
no_other_orca() { ! pgrep -u "$(id -u)" -x orca >/dev/null; }
trap 'status=$?; stop_orca; (exit $status); cleanup' EXIT

# Orca runs once per user: another test's Orca must have ended first.
wait_for 120 no_other_orca || fail "another Orca is running: $(pgrep -a -u "$(id -u)" -x orca)"
start_session

# Orca with preferences of its own; what it speaks is read from its debug log.
LOG=$WORK/orca.log
start_orca "$WORK/orca-prefs" "$LOG" "$WORK/orca.out" 60 "${SVC_ENV[@]}" ||
  fail "Orca did not start: $(tail -n 20 "$WORK/orca.out")"

# The speech after line SPOKEN_SEEN, and a wait until a spoken line matches a pattern.
SPOKEN_SEEN=0
mark() { SPOKEN_SEEN=$(wc -l <"$LOG"); }
spoken_after() { tail -n +$((SPOKEN_SEEN + 1)) "$LOG" | grep -a "SPEECH OUTPUT: '" || true; }
spoken_has() { spoken_after | grep -qP "$1"; }
wait_spoken() {
  wait_for "${2:-30}" spoken_has "$1" ||
    fail "Orca did not say /$1/ ($3); it said: $(spoken_after | tail -n 20)"
}

mark
start_app "$DOCS/links.pdf"
wait_spoken "ページ 1 / 3" 60 "opening the document"

# The view has the focus when the document opens; a page key turns and its text is spoken.
mark
xdotool key Next
wait_spoken "Page 2" 30 "Page Down"

mark
xdotool key ctrl+f
wait_spoken "検索する文字列" 30 "Ctrl+F"
# The count is spoken when the search ends.
mark
xdotool type --delay 50 "Page"
wait_spoken "[0-9]+ 件" 30 "the finished search's count"
mark
xdotool key Escape
wait_spoken "ページ 2 / 3" 30 "back to the page from the find bar"

# Caret mode: Down reads the next line (here the first of the next page), Shift+Right the
# character it selects.
xdotool key F7
mark
xdotool key Down
wait_spoken "'Page 3" 30 "caret Down"
mark
xdotool key shift+Right
wait_spoken "SPEECH OUTPUT: 'P'" 30 "Shift+Right"
wait_spoken "selected" 30 "Shift+Right"
xdotool key F7

# Links: back on page 1, Tab reaches the first link, which Orca names; Enter follows it to
# page 3 and the page, with its new name, has the focus again.
xdotool key ctrl+Home
wait_for 30 ui_has '^\s+document frame\tページ 1 / 3\t' || fail "Ctrl+Home did not turn to page 1"
mark
xdotool key Tab
wait_spoken "Dest to page 3 \\(XYZ\\)" 30 "Tab to the first link"
mark
xdotool key Return
wait_spoken "ページ 3 / 3" 30 "Enter on the link"

# The side pane (F9), and F6 into it: the pane's list is announced.
xdotool key F9
mark
xdotool key F6
wait_spoken "'(ページ|目次)\\." 30 "F6 into the side pane"

# A second document, handed over by another start as a file manager does: its page is spoken
# as the first one's was, not only its window's name.
cp "$FIXTURES/text.pdf" "$DOCS/text.pdf"
# F6 back to the page; the pane stays open, and the new window's follows its page.
mark
xdotool key F6
wait_spoken "ページ 3 / 3" 30 "F6 back to the page"
mark
hand_over "$DOCS/text.pdf"
wait_spoken "ページ 1 / 1" 60 "opening a second document"

echo "PASS: ${0##*/}"
