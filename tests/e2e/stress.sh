#!/usr/bin/env bash
# tests/e2e/stress.sh DIR: the real viewer under Xvfb goes through every PDF in DIR as a user
# would: opens it in the Open dialog, turns a few pages, selects all, copies, and closes its
# window with Ctrl+F4. After each file the program must be alive with no window or message
# left; a file that corvane-pdf cannot open either (broken, or locked with a password) must
# give its error box, with the same reason, and nothing else; a file of zero bytes opens
# silently. At the end, resident memory must be within a small margin of what it was after
# the first ten files (after the first round, when there are several). Prints one line per file and the figures at the end.
#
# Environment: CORVANE_BIN (folder with corvane and corvane-pdf, default <repo>/build/bin),
# STRESS_ROUNDS (times DIR is gone through, default 1), STRESS_MARGIN_PERCENT (default 15)
# and STRESS_MARGIN_KB (default 32768): the margin is the larger of the two.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ $# -ne 1 ] || [ ! -d "$1" ]; then
  echo "usage: tests/e2e/stress.sh DIR" >&2
  exit 2
fi
dir=$(cd "$1" && pwd)
bin=$(cd "${CORVANE_BIN:-$here/../../build/bin}" && pwd)
rounds=${STRESS_ROUNDS:-1}
margin_percent=${STRESS_MARGIN_PERCENT:-15}
margin_kb=${STRESS_MARGIN_KB:-32768}
source "$here/e2e_lib.sh" "$bin" "$dir"

files=()
while IFS= read -r -d '' f; do files+=("$f"); done < <(find "$dir" -maxdepth 1 -type f -name '*.pdf' -print0 | sort -z)
[ ${#files[@]} -gt 0 ] || fail "no PDF in $dir"

# Sanitizer runtimes keep freed memory in quarantine: resident memory says nothing there.
sanitized=false
if grep -qaE '__(asan|tsan)_init' "$bin/corvane"; then sanitized=true; fi

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$APP_PID/status"; }
alive() { kill -0 "$APP_PID" 2>/dev/null || fail "corvane ended while on $1"; }
# The text of the error box's label.
alert_text() {
  local tree
  tree=$(ui) || return 0
  awk -F'\t' '$1 == "  alert" { inside = 1; next } inside && $1 ~ /^ +label$/ { print $2; exit }' <<<"$tree"
}

# What corvane-pdf says of the file: empty when it opens, else its error output.
refusal() {
  local out
  if out=$("$bin/corvane-pdf" info "$1" 2>&1 >/dev/null); then return 0; fi
  printf '%s\n' "${out:-refused without a message}"
}

close_document_window() {
  local name=$1
  activate_frame
  xdotool key ctrl+F4
  wait_for 15 has_doc_windows 0 || fail "$name: Ctrl+F4 did not close its window"
}

start_session
start_app
started=$SECONDS
count=0 opened=0 refused=0 silent=0 rss_base= rss_peak=0 rss_first=
for round in $(seq 1 "$rounds"); do
  for file in "${files[@]}"; do
    name=$(basename "$file")
    count=$((count + 1))
    began=$SECONDS
    [ "$(doc_window_count)" -eq 0 ] || fail "$name: a window is left from before"
    why=$(refusal "$file")
    open_files "$dir" "$name"
    wait_for 15 has_doc_windows 1 || fail "$name: no window of its own"
    outcome=
    if [ -n "$why" ] && [ -s "$file" ]; then
      # Broken or locked: its error box, and nothing else. A locked file asks for its password
      # first; cancelled, it fails as without one.
      if [[ $why == *"Password required"* ]]; then
        wait_ui '^  dialog\tパスワード\t' 20 "$name: no password question"
        xdotool key Escape
      fi
      wait_ui '^  alert\tCorvane\t' 20 "$name: no error box (corvane-pdf: $why)"
      said=$(alert_text)
      [ -n "$said" ] && grep -qF -- "$said" <<<"$why" ||
        fail "$name: the error box says \"$said\", corvane-pdf: $why"
      [ "$(ui | grep -cP '^  (alert|dialog)\t')" -eq 1 ] || fail "$name: more than the error box"
      xdotool key Return
      wait_no_ui '^  alert\t' 10 "$name: Enter did not close the error box"
      refused=$((refused + 1))
      outcome="message \"$said\""
    else
      # A zero-byte file opens silently; a good one shows its pages. A document that prints
      # itself when opened shows the print dialog, which is cancelled.
      # A print dialog comes from the document's open action, which may take a moment on a
      # busy machine: it is given that moment, not a fixed pause.
      printed=
      if wait_for 3 ui_has '^  dialog\t(Print|印刷)\t'; then
        xdotool key Escape
        wait_no_ui '^  dialog\t' 10 "$name: Escape did not close its print dialog"
        printed=", its print dialog cancelled"
      fi
      ! ui_has '^  (alert|dialog)\t' || fail "$name: a message appeared: $(alert_text)"
      activate_frame
      damaged=
      [ ! -s "$file" ] || damaged=$("$bin/corvane-pdf" text "$file" 2>&1 >/dev/null || true)
      for _ in 1 2 3; do
        xdotool key Next
        if [ -n "$damaged" ] && wait_for 5 ui_has '^  alert\t'; then
          # A page that cannot be read gives its error box when turned to; the window stays.
          said=$(alert_text)
          [ -n "$said" ] && grep -qF -- "$said" <<<"$damaged" ||
            fail "$name: the error box says \"$said\", corvane-pdf: $damaged"
          xdotool key Return
          wait_no_ui '^  alert\t' 10 "$name: Enter did not close the error box"
          printed+=", a damaged page gave \"$said\""
          damaged=
        fi
        sleep 0.1
      done
      # A later round reopens the file where the first left it, past its damaged page maybe.
      [ -z "$damaged" ] || [ "$round" -gt 1 ] ||
        fail "$name: no error box for its damaged page ($damaged)"
      set_clipboard "(marker)"
      xdotool key ctrl+a
      sleep 0.1
      xdotool key ctrl+c
      sleep 0.3
      copied=$(clipboard || true)
      [ "$copied" != "(marker)" ] || copied=
      ! ui_has '^  (alert|dialog)\t' || fail "$name: a message appeared: $(alert_text)"
      if [ -s "$file" ]; then
        opened=$((opened + 1))
        outcome="opened$printed, ${#copied} characters copied"
      else
        silent=$((silent + 1))
        outcome="empty file, no message"
      fi
    fi
    close_document_window "$name"
    alive "$name"
    ! ui_has '^  (alert|dialog)\t' || fail "$name: a message is left after closing"
    rss=$(rss_kb)
    [ -n "$rss_first" ] || rss_first=$rss
    [ "$rss" -le "$rss_peak" ] || rss_peak=$rss
    # Over several rounds the base is the end of the first, when every one-time cache (fonts,
    # the certificate store) is filled; a single round takes it after the first ten files.
    if [ "$rounds" -gt 1 ]; then
      [ "$count" -ne "${#files[@]}" ] || rss_base=$rss
    else
      [ "$count" -ne 10 ] || rss_base=$rss
    fi
    echo "stress: $count $name: $outcome; $((SECONDS - began)) s; resident ${rss} kB"
  done
done
rss_last=$rss
# Fewer than ten files: the first file's figure is the base.
rss_base=${rss_base:-$rss_first}
base_name="the first ten"
[ "$rounds" -le 1 ] || base_name="the first round"
[ "$rounds" -gt 1 ] || [ "$count" -ge 10 ] || base_name="the first"
allowed=$((rss_base * margin_percent / 100))
[ "$allowed" -ge "$margin_kb" ] || allowed=$margin_kb
echo "stress: $count files ($opened opened, $refused refused with their message, $silent empty)" \
  "in $((SECONDS - started)) s; resident after the first file ${rss_first} kB, after" \
  "$base_name ${rss_base} kB," \
  "after the last ${rss_last} kB, peak ${rss_peak} kB"
if $sanitized; then
  echo "stress: resident memory not judged under a sanitizer"
elif [ "$rss_last" -gt $((rss_base + allowed)) ]; then
  fail "resident memory grew from ${rss_base} kB to ${rss_last} kB (margin ${allowed} kB)"
fi

close_app_and_check
echo "PASS"
