# Shared by the end-to-end tests (sourced). Starts a private X server with a window manager and
# an accessibility bus, starts corvane with a home folder of its own, drives it with xdotool and
# reads it through the accessibility tree (what a screen reader sees).
# Usage in a test: source e2e_lib.sh "$@"; start_session; start_app; ...
set -euo pipefail

BIN=$1
FIXTURES=$2
E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
PYTHON=/usr/bin/python3  # the system's, which has the accessibility bindings
WORK=$(mktemp -d /tmp/corvane-e2e.XXXXXX)
APP_HOME=$WORK/home      # corvane's home: holds nothing but ALLOWED_WRITES
APP_RUN=$WORK/app-run    # corvane's runtime folder: must stay empty
SVC_HOME=$WORK/services  # home of the X server, window manager and buses
DOCS=$WORK/docs
mkdir -p "$APP_HOME" "$APP_RUN" "$SVC_HOME/run" "$DOCS"
chmod 700 "$APP_RUN" "$SVC_HOME/run"

X_PID= WM_PID= BUS_PID= APP_PID= FRAME=
export DISPLAY=

# Every way out but PASS says why: fail() prints its reason; any other failing command that
# ends the script under set -e is named with its line by cleanup.
FAILED= ERR_AT= ERR_CMD=
set -E
trap 'ERR_AT="${BASH_SOURCE[0]##*/}:$LINENO${FUNCNAME[0]:+ in ${FUNCNAME[0]}}" ERR_CMD=$BASH_COMMAND' ERR

cleanup() {
  local status=$?
  if [ $status -ne 0 ] && [ -z "$FAILED" ]; then
    echo "FAIL: ${0##*/} stopped with status $status${ERR_AT:+ at $ERR_AT: $ERR_CMD}" >&2
    if [ -n "$APP_PID" ]; then
      echo "--- corvane output ---" >&2
      cat "$WORK/app.log" >&2 || true
    fi
  fi
  for pid in $APP_PID $WM_PID $BUS_PID $X_PID; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in $APP_PID $WM_PID $X_PID; do
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$WORK"
  exit $status
}
trap cleanup EXIT
trap 'ERR_AT= ; echo "FAIL: ${0##*/} was interrupted" >&2; FAILED=1; exit 1' INT TERM

fail() {
  FAILED=1
  echo "FAIL: $*" >&2
  if [ -n "$APP_PID" ]; then
    echo "--- accessibility tree ---" >&2
    ui >&2 || true
    echo "--- corvane output ---" >&2
    cat "$WORK/app.log" >&2 || true
  fi
  exit 1
}

# Runs Command until it succeeds or Seconds pass.
wait_for() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}

# Environment of the helper processes. They are started through env(1), which becomes the
# process itself, so that $! is the process to stop.
SVC_ENV=(HOME="$SVC_HOME" XDG_CONFIG_HOME="$SVC_HOME/.config" XDG_CACHE_HOME="$SVC_HOME/.cache"
  XDG_DATA_HOME="$SVC_HOME/.local/share" XDG_RUNTIME_DIR="$SVC_HOME/run")

wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

start_session() {
  # Xvfb takes the first free display number itself and reports it when it is ready.
  : >"$WORK/display"
  env "${SVC_ENV[@]}" Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" \
    >"$WORK/xvfb.log" 2>&1 &
  X_PID=$!
  wait_for 20 test -s "$WORK/display" || fail "Xvfb did not start"
  DISPLAY=:$(tr -d '[:space:]' <"$WORK/display")
  export DISPLAY

  env "${SVC_ENV[@]}" dbus-daemon --session --fork --print-address=1 --print-pid=1 >"$WORK/bus"
  BUS_PID=$(sed -n 2p "$WORK/bus")
  export DBUS_SESSION_BUS_ADDRESS
  DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p "$WORK/bus")

  # Once seen under load: no window manager after 20 s. It gets longer, a second start if it
  # ended, and its own words when it still fails.
  local try
  for try in 1 2; do
    env "${SVC_ENV[@]}" openbox >>"$WORK/openbox.log" 2>&1 &
    WM_PID=$!
    wait_for 40 wm_up_or_ended || true
    wm_running && return
    ! kill -0 "$WM_PID" 2>/dev/null || break
  done
  fail "the window manager did not start (it $(kill -0 "$WM_PID" 2>/dev/null && echo 'is running' ||
    echo ended)): $(cat "$WORK/openbox.log")"
}
wm_up_or_ended() { wm_running || ! kill -0 "$WM_PID" 2>/dev/null; }

# corvane's environment: its own home and runtime folder.
APP_ENV=(HOME="$APP_HOME" XDG_CONFIG_HOME="$APP_HOME/.config" XDG_CACHE_HOME="$APP_HOME/.cache"
  XDG_DATA_HOME="$APP_HOME/.local/share" XDG_STATE_HOME="$APP_HOME/.local/state"
  XDG_RUNTIME_DIR="$APP_RUN" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)

# Starts corvane with Arguments and waits until its frame is on the accessibility bus.
launch_app() {
  env -u QT_QPA_PLATFORM "${APP_ENV[@]}" "$BIN/corvane" "$@" >"$WORK/app.log" 2>&1 &
  APP_PID=$!
  wait_for 30 ui_has '^  frame\tCorvane\t' || fail "the frame did not appear"
}

# Starts a second corvane with Arguments, which must hand them to the running frame and end at
# once with status 0. One that took no answer from the frame would open a frame of its own and
# never end, so it is given 30 s.
hand_over() {
  local status=0
  env -u QT_QPA_PLATFORM "${APP_ENV[@]}" timeout 30 "$BIN/corvane" "$@" >"$WORK/second.log" 2>&1 ||
    status=$?
  [ $status -ne 124 ] || fail "a second corvane $* did not end within 30 s: it kept its request"
  [ $status -eq 0 ] || fail "a second corvane $* ended with $status: $(cat "$WORK/second.log")"
}

# Finds the frame's X window and activates it.
find_frame() {
  FRAME=$(timeout 30 xdotool search --sync --all --onlyvisible --pid "$APP_PID" --name '^Corvane$' |
    sed -n 1p) || true
  [ -n "$FRAME" ] || fail "the frame's X window is not found"
  activate_frame
}

# Starts corvane with Arguments, waits for its frame and activates it.
start_app() {
  launch_app "$@"
  find_frame
}

frame_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$FRAME" ]; }

activate_frame() {
  frame_active && return 0
  xdotool windowactivate "$FRAME" >/dev/null 2>&1 || true
  wait_for 10 frame_active || fail "the frame did not become active"
}

# The accessibility tree of corvane (see ui_tree.py).
# Bounded: a program that stops answering must fail the wait that reads the tree, not hang it.
ui() { timeout 60 "$PYTHON" "$E2E_DIR/ui_tree.py"; }
ui_has() {
  local tree
  tree=$(ui) || return 1
  grep -qP "$1" <<<"$tree"
}
wait_ui() { wait_for "${2:-20}" ui_has "$1" || fail "${3:-not shown: $1}"; }
# Whether the tree can be read and lacks Pattern.
ui_lacks() {
  local tree
  tree=$(ui) || return 1
  ! grep -qP "$1" <<<"$tree"
}
wait_no_ui() { wait_for "${2:-10}" ui_lacks "$1" || fail "${3:-still shown: $1}"; }

# The zoom in the status bar ("100%"). The tree is read whole before it is searched.
zoom_label() {
  local tree
  tree=$(ui) || return 1
  grep -oP '^\s+label\t\K\d+%(?=\t)' <<<"$tree" | sed -n 1p || true
}

# The document windows: "name<TAB>x y w h" per window.
doc_windows() {
  local tree
  tree=$(ui) || return 1
  grep -P '^        frame\t' <<<"$tree" | sed -E 's/^ +frame\t//; s/\t[^\t]*$//' || true
}
# Whether a document window is titled Path.
has_doc_window() {
  local windows
  windows=$(doc_windows) || return 1
  grep -qP "^\\Q$1\\E\t" <<<"$windows"
}
doc_window_count() { doc_windows | grep -c . || true; }
# Whether the frame holds Count document windows; asked anew on each try of wait_for.
has_doc_windows() { [ "$(doc_window_count)" -eq "$1" ]; }
# The document area: "x y w h".
doc_area() {
  local tree
  tree=$(ui) || return 1
  grep -P '^      layered pane\t' <<<"$tree" | cut -f3
}

# Extents "x y w h" and states of the first visible object with this role and name.
find_ui() {
  local tree
  tree=$(ui) || return 1
  grep -P -m1 "^\s*$1\t$2\t" <<<"$tree"
}
extents_of() { find_ui "$1" "$2" | cut -f3; }
states_of() { find_ui "$1" "$2" | cut -f4; }

click_at_centre() {
  local x y w h
  read -r x y w h <<<"$1"
  xdotool mousemove --sync $((x + w / 2)) $((y + h / 2)) click 1
}

dialog_active() {
  local dialog
  dialog=$(xdotool search --onlyvisible --name '^開く$' | sed -n 1p)
  [ -n "$dialog" ] && [ "$(xdotool getactivewindow 2>/dev/null)" = "$dialog" ]
}

# Opens the Open dialog with Ctrl+O and takes it to Folder by typing the folder's path.
open_dialog_at() {
  local folder=$1
  activate_frame
  xdotool key ctrl+o
  wait_for 10 dialog_active || fail "the Open dialog did not appear"
  wait_ui '^\s+text\t[^\t]*\t[^\t]*\t[^\t]*focused' 10 "the Open dialog's name field has no focus"
  xdotool type --delay 15 "$folder/"
  xdotool key Return
  wait_ui "^\\s+combo box\t$folder\t" 10 "the Open dialog did not go to $folder"
}

close_dialog() {
  xdotool key Return
  wait_for 10 bash -c '! xdotool search --onlyvisible --name "^開く$"' ||
    fail "the Open dialog did not close"
}

# Chooses files in the Open dialog, as a user types them: the folder, then the quoted names.
open_files() {
  local folder=$1
  shift
  open_dialog_at "$folder"
  local names=
  for name in "$@"; do names+="\"$name\" "; done
  xdotool type --delay 15 "$names"
  close_dialog
}

# Chooses every file of a folder in the Open dialog: the folder typed, then all its files
# selected in the file list (Shift+Tab from the name field, Ctrl+A).
open_all_files() {
  open_dialog_at "$1"
  # A completion list that shows late can take a Shift+Tab, and once a busy run kept the focus
  # in the name field through five of them: the tries alternate with a click on the list's
  # first file, which a user would do next.
  local list_focused='^\s+tree\tファイル\t[^\t]*\t[^\t]*focused' tries=0
  until ui_has "$list_focused"; do
    [ $tries -lt 6 ] || fail "the Open dialog's file list did not take the focus" \
      "(keyboard focus on X window \"$(xdotool getwindowfocus getwindowname 2>&1)\")"
    if [ $((tries % 2)) -eq 0 ]; then
      xdotool key shift+Tab
    else
      click_at_centre "$(extents_of 'table cell' '[^\t]+\.pdf')"
    fi
    tries=$((tries + 1))
    wait_for 3 ui_has "$list_focused" || true
  done
  xdotool key ctrl+a
  wait_for 10 dialog_open_enabled || fail "Ctrl+A chose no file in the Open dialog"
  close_dialog
}

# Whether the Open dialog's own 開く button (not the tool bar's) is enabled: files are chosen.
dialog_open_enabled() {
  local tree
  tree=$(ui) || return 1
  awk -F'\t' '/^  [^ ]/ { inside = ($0 ~ /^  dialog\t開く\t/) }
    inside && $1 ~ /push button$/ && $2 == "開く(O)" && $4 ~ /enabled/ { found = 1 }
    END { exit !found }' <<<"$tree"
}

# Closes the frame as a user does and checks that the program ends cleanly, promptly, and
# without having written anything but its state and the recent list. With an argument, the
# question that closing asks about unsaved form input is answered with the button of that
# caption.
close_app_and_check() {
  activate_frame
  xdotool key alt+F4
  if [ -n "${1:-}" ]; then
    wait_ui '^  alert\tCorvane\t' 10 "closing did not ask about the unsaved form input"
    click_at_centre "$(extents_of 'push button' "$1")"
  fi
  local deadline=$((SECONDS + 15))
  while kill -0 "$APP_PID" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "corvane did not end after its frame closed"
    sleep 0.1
  done
  local status=0
  wait "$APP_PID" || status=$?
  APP_PID=
  [ $status -eq 0 ] || fail "corvane ended with status $status: $(cat "$WORK/app.log")"
  local written
  written=$(unexpected_writes)
  [ -z "$written" ] || fail "corvane wrote to disk: $written"
}

# What corvane may write: where each file was left, the desktop's list of recent files, and the
# folder of recovery entries (each entry goes once its work is saved or dropped), with the
# folders they need.
ALLOWED_WRITES=("$APP_HOME/.local" "$APP_HOME/.local/state" "$APP_HOME/.local/state/corvane"
  "$APP_HOME/.local/state/corvane/positions.json" "$APP_HOME/.local/state/corvane/recovery"
  "$APP_HOME/.local/share"
  "$APP_HOME/.local/share/recently-used.xbel")
STATE_FILE=$APP_HOME/.local/state/corvane/positions.json
RECENT_LIST=$APP_HOME/.local/share/recently-used.xbel

# Everything corvane wrote beyond ALLOWED_WRITES, one path a line.
unexpected_writes() {
  local all
  all=$(find "$APP_HOME" "$APP_RUN" -mindepth 1)
  grep -vxF -f <(printf '%s\n' "${ALLOWED_WRITES[@]}") <<<"$all" || true
}

# ---------------------------------------------------------------------------
# The page view: finding the page on the screen, pointing at page positions, the clipboard.

# The page view in the (maximised) active document window: "x y w h". It is a document
# (its page's text) to assistive technology; with the side pane open it sits one level deeper.
page_view_extents() {
  local tree
  tree=$(ui) || return 1
  grep -P -m1 '^ {12}(  )?document frame\t' <<<"$tree" | cut -f3
}

# Opens Name from $DOCS as the only document window, makes the frame large and finds the page.
show_document() {
  open_files "$DOCS" "$1"
  wait_for 10 has_doc_windows 1 || fail "no document window for $1"
  enlarge_frame
  find_page
}

# Makes the frame large, so that the page and its text are large on the screen.
enlarge_frame() {
  local before deadline=$((SECONDS + 10))
  before=$(page_view_extents)
  xdotool windowmove --sync "$FRAME" 0 0 >/dev/null 2>&1 || true
  xdotool windowsize --sync "$FRAME" 1200 980 >/dev/null 2>&1 || true
  until [ "$(page_view_extents)" != "$before" ]; do
    [ $SECONDS -lt $deadline ] || fail "the page view did not grow with the frame"
    sleep 0.1
  done
}

screen_ppm() { import -window root -depth 8 "ppm:$1" || fail "no screenshot"; }

# Runs Python code with PPM helpers: ppm(path) -> (width, height, bytes), px(img, x, y) -> (r, g, b)
# and is_gray(rgb), gray being the page view's background 0x808080.
ppm_python() {
  local code=$1
  shift
  "$PYTHON" - "$@" <<PY
import sys

def ppm(path):
    data = open(path, "rb").read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    assert fields[0] == b"P6" and fields[3] == b"255", path
    return int(fields[1]), int(fields[2]), data[pos + 1:]

def px(img, x, y):
    i = (y * img[0] + x) * 3
    return tuple(img[2][i:i + 3])

def is_gray(c):
    return all(abs(v - 128) <= 4 for v in c)

$code
PY
}

# Finds the page in the page view of a screenshot: the page is what is not background gray,
# scanned inwards from the view's edges along the middle row and along a column just inside the
# page's left edge (page margins are blank). Prints "x y w h" on the screen.
page_rect_in() {
  ppm_python '
img = ppm(sys.argv[1])
vx, vy, vw, vh = map(int, sys.argv[2].split())
row = vy + vh // 2
left, right = vx, vx + vw - 1
while left < right and is_gray(px(img, left, row)): left += 1
while right > left and is_gray(px(img, right, row)): right -= 1
col = left + 3
top, bottom = vy, vy + vh - 1
while top < bottom and is_gray(px(img, col, top)): top += 1
while bottom > top and is_gray(px(img, col, bottom)): bottom -= 1
print(left, top, right - left + 1, bottom - top + 1)
' "$1" "$2"
}

# Takes screenshots until the page is found twice at the same place: sets PAGE_X PAGE_Y PAGE_W
# PAGE_H (screen pixels), VIEW ("x y w h" of the page view) and SCREEN (the last screenshot).
find_page() {
  local deadline=$((SECONDS + 20)) rect last=
  SCREEN=$WORK/screen.ppm
  while :; do
    VIEW=$(page_view_extents) || fail "no page view"
    screen_ppm "$SCREEN"
    rect=$(page_rect_in "$SCREEN" "$VIEW")
    read -r PAGE_X PAGE_Y PAGE_W PAGE_H <<<"$rect"
    [ "$PAGE_W" -gt 50 ] && [ "$PAGE_H" -gt 50 ] && [ "$rect" = "$last" ] && break
    [ $SECONDS -lt $deadline ] || fail "no page in the page view $VIEW (found $rect)"
    last=$rect
    sleep 0.2
  done
}

# Finds the page until Predicate (a command reading PAGE_W, PAGE_H, ...) holds, for a change
# that a key has asked for and the screen shows a moment later; fails with What otherwise.
wait_page() {
  local predicate=$1 what=$2 deadline=$((SECONDS + 20))
  while :; do
    find_page
    "$predicate" && return 0
    [ $SECONDS -lt $deadline ] || fail "$what (page ${PAGE_W}x$PAGE_H at $PAGE_X,$PAGE_Y)"
    sleep 0.2
  done
}

# The screen point of a page point (PDF points, y upwards) on the page found by find_page.
# Args: x y [page width, page height in points; default A4].
page_point() {
  awk -v x="$1" -v y="$2" -v pw="${3:-595}" -v ph="${4:-842}" -v l="$PAGE_X" -v t="$PAGE_Y" \
    -v w="$PAGE_W" -v h="$PAGE_H" 'BEGIN { printf "%d %d\n", l + x * w / pw, t + (ph - y) * h / ph }'
}

# The screen point of the middle of rectangle L T R B (PDF points, A4 page) on the page found
# by find_page.
rect_centre() {
  page_point "$(awk -v l="$1" -v r="$3" 'BEGIN { print (l + r) / 2 }')" \
    "$(awk -v t="$2" -v b="$4" 'BEGIN { print (t + b) / 2 }')"
}

# Clicks into a form field at a page point; PDFium wants the pointer over a field before a press.
click_field() {
  local x y
  read -r x y <<<"$(page_point "$1" "$2")"
  xdotool mousemove --sync $((x - 3)) "$y"
  sleep 0.1
  xdotool mousemove --sync "$x" "$y"
  sleep 0.2
  xdotool click 1
  sleep 0.3
}

# The page view's context menu is a window of its own, which the accessibility tree does not
# list: it is found as a window and driven by keys. Opens it with the xdotool command given
# (a right click or the Menu key), moves Downs times down its enabled items and chooses that
# one; context_menu_choose then waits until the menu has gone, context_menu_press leaves that to
# the caller (menu_closed), for a command that opens a window of its own.
app_windows() { xdotool search --onlyvisible --pid "$APP_PID" --name '^corvane$' 2>/dev/null | wc -l; }
context_menu_press() {
  local downs=$1 keys=()
  shift
  MENU_BEFORE=$(app_windows)
  xdotool "$@"
  wait_for 10 eval '[ "$(app_windows)" -gt "$MENU_BEFORE" ]' || fail "the context menu did not open"
  for ((; downs > 0; downs--)); do keys+=(Down); done
  xdotool key "${keys[@]}" Return
}
menu_closed() {
  wait_for 10 eval '[ "$(app_windows)" -eq "$MENU_BEFORE" ]' || fail "the context menu did not close"
}
context_menu_choose() {
  context_menu_press "$@"
  menu_closed
}
# Without a selection コピー, ハイライト, 下線 and 取り消し線 are disabled and passed over; the
# items are すべて選択, ノートを追加, ペン, 検索..., ページへ移動..., 印刷..., 保存, 名前を付けて保存...,
# 拡大, 縮小 and 幅に合わせる. With a selection コピー comes first, ハイライト, 下線 and 取り消し線
# after すべて選択.
fit_width_from_context_menu() { context_menu_choose 11 "$@"; }

clipboard() { xclip -o -selection clipboard 2>/dev/null; }
# xclip keeps the text until another program takes the clipboard; it ends with the X server.
set_clipboard() { printf %s "$1" | xclip -i -selection clipboard; }

# Presses Ctrl+C and checks the text it puts on the clipboard against a regular expression. The
# clipboard holds a marker before, so that an old copy cannot pass.
copy_and_expect() {
  local what=$1 match=$2 got
  set_clipboard "(marker)"
  wait_for 5 bash -c '[ "$(xclip -o -selection clipboard 2>/dev/null)" = "(marker)" ]' ||
    fail "cannot set the clipboard"
  xdotool key ctrl+c
  wait_for 5 bash -c '[ "$(xclip -o -selection clipboard 2>/dev/null)" != "(marker)" ]' ||
    fail "Ctrl+C after $what put nothing on the clipboard"
  got=$(clipboard)
  [[ $got =~ $match ]] || fail "Ctrl+C after $what copied \"$got\", expected /$match/"
  echo "$what: \"$got\""
}

# ---------------------------------------------------------------------------
# Marks in saved files, read by corvane-pdf and drawn by other programs.

# The marks of page Page (1-based; default 1) of File, one line each: kind, rectangle (l t r b
# in PDF points), colour, and the covered text or comment in Python's quotes.
marks_of() {
  "$BIN/corvane-pdf" annotations "$1" --page "${2:-1}" | "$PYTHON" -c '
import json, sys
for a in json.load(sys.stdin)["pages"][0]["annotations"]:
    print(a["kind"], *a["rect"], a["color"], repr(a["text"] or a["comment"]))'
}

# Whether the page drawn in PPM at Dpi holds colour Hex (RRGGBB) inside the rectangle L T R B
# (PDF points, as marks_of prints it) of a page whose MediaBox is Height points high and which
# is turned by Rotate (0 or 90), and is not mostly black there (a black box).
mark_drawn() {
  ppm_python '
img = ppm(sys.argv[1])
c = int(sys.argv[2], 16)
want = (c >> 16, (c >> 8) & 255, c & 255)
dpi = float(sys.argv[3])
l, t, r, b = (float(v) * dpi / 72 for v in sys.argv[4:8])
height, rotate = float(sys.argv[8]) * dpi / 72, int(sys.argv[9])
lo_x, hi_x, lo_y, hi_y = min(l, r), max(l, r), min(t, b), max(t, b)
if rotate == 0:
    xs, ys = (lo_x, hi_x), (height - hi_y, height - lo_y)
elif rotate == 90:
    xs, ys = (lo_y, hi_y), (lo_x, hi_x)
else:
    sys.exit("rotation %d is not handled" % rotate)
area = [px(img, x, y) for y in range(int(ys[0]) + 1, int(ys[1]))
        for x in range(int(xs[0]) + 1, int(xs[1]))]
hits = [p for p in area if all(abs(p[i] - want[i]) < 40 for i in range(3))]
black = [p for p in area if max(p) < 40]
print("%d of %d pixels coloured, %d black" % (len(hits), len(area), len(black)))
sys.exit(0 if hits and len(black) < len(area) / 2 else 1)
' "$1" "$2" "$3" "$4" "$5" "$6" "$7" "${8:-842}" "${9:-0}"
}

# Draws page Page of File with pdftoppm and mutool draw at Dpi into $WORK/<Name>-poppler.ppm and
# $WORK/<Name>-mupdf.ppm.
draw_both() {
  local file=$1 page=$2 dpi=$3 name=$4
  pdftoppm -r "$dpi" -f "$page" -l "$page" -singlefile "$file" "$WORK/$name-poppler" ||
    fail "pdftoppm cannot draw $file"
  mutool draw -q -r "$dpi" -c rgb -o "$WORK/$name-mupdf.ppm" "$file" "$page" 2>/dev/null ||
    fail "mutool draw cannot draw $file"
}
