#!/usr/bin/env bash
# bench/viewer.sh DIR: time to the first page, from exec to the page's pixels on screen, of
# `corvane FILE` and of the viewers a Linux user would pick instead (MuPDF's X11 viewer, zathura
# with its poppler plug-in, qpdfview, evince), their resident memory with the big document open,
# and how they keep up with a held key. Prints a table for each.
#
# Each run gets a private X server (Xvfb) with openbox, a new session bus and an empty home (but
# for corvane's side pane in the held-key runs), so nothing is remembered from run to run.
# bench/viewer_watch.c starts the viewer and reads the root window from the X server (MIT-SHM),
# never the program's own output; see there for how the page is recognised. Documents: a generated
# one-page page of large black blocks, the 2,415-page R reference manual and the image-heavy
# Geotrans guide, both taken from DIR as bench/compare.sh DIR gathers them (it is run first when
# they are missing). Every viewer opens every document RUNS times (default 7), viewers alternating;
# the table gives medians and ratios to corvane.
#
# Held key: with the R manual's first page on screen, Page Down is pressed 40 times at 30 a second
# (XTest, as a held key repeats) and the screen is read until it settles. qpdfview and evince get
# their next-page key instead (space, n): their Page Down scrolls one window height in their
# continuous view, so 40 presses end on page 21 or 26, not 41. Reported: time from the first press
# until the screen first looks as it finally does (the 41st page, for a viewer that turns one page
# a key), the lag after the last press, and how many distinct images of the page area were shown on
# the way (the side pane's marks are not part of it). corvane runs with its side pane closed and
# open on the ページ tab, both set through its remembered state for the file, so that nothing but the
# pane differs. A third corvane run has Orca (the screen reader) started before it and listening,
# against the first (goal: within 10 %).
#
# Missing viewers are installed from Debian here (never by the test command).
# Two floors: the smallest Qt Widgets program that paints the page, and the same drawing one
# line of text, as every window with a caption of its own does (which reads the font database).
#
# Environment: RUNS (default 7), VIEWERS (names of the tables' columns and rows, comma-separated,
# to time only those; default all), PARTS (default "first held": the time to the first page with
# memory, and the held key), CORVANE_BUILD (build folder with bin/corvane; default
# <repo>/build), CORVANE_OTHER_BUILD (a second build folder, timed as "corvane other" in the first
# page's table), VIEWER_WATCH_SNAPSHOT (a PPM file: the last run's settled screen, to check which
# page a viewer ended on).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
if [[ $# -ne 1 ]]; then
  echo "usage: bench/viewer.sh DIR" >&2
  exit 2
fi
dir=$(mkdir -p "$1" && cd "$1" && pwd)
runs=${RUNS:-7}
build=${CORVANE_BUILD:-$root/build}
parts=" ${PARTS:-first held} "

# --- Tools and viewers.
need=()
for package in xvfb openbox dbus-daemon x11-utils procps gcc libx11-dev libxext-dev libxtst-dev \
  python3 orca \
  mupdf zathura zathura-pdf-poppler qpdfview qpdfview-pdf-poppler-plugin evince; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    need+=("$package")
done
if ((${#need[@]})); then
  echo "viewer.sh: installing ${need[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y --no-install-recommends "${need[@]}" >/dev/null || {
    apt-get update >/dev/null
    apt-get install -y --no-install-recommends "${need[@]}" >/dev/null
  }
fi
if [[ ! -x $build/bin/corvane ]]; then
  echo "viewer.sh: building corvane in $build" >&2
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" --target corvane >/dev/null
fi

work=$(mktemp -d /tmp/corvane-viewer.XXXXXX)
x_pid=
cleanup() {
  [[ -n $x_pid ]] && kill "$x_pid" 2>/dev/null && wait "$x_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cc -O2 -o "$work/viewer_watch" "$root/bench/viewer_watch.c" -lX11 -lXext -lXtst
# The floor for any Qt viewer: the smallest Qt Widgets program that paints a page of blocks (it
# ignores the file). Not a goal; it shows what starting Qt alone costs here.
cat >"$work/qt_floor.cpp" <<'CPP'
#include <QApplication>
#include <QPainter>
#include <QWidget>
class TPage : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::gray);
    const QRect page(100, 20, 420, 594);
    p.fillRect(page, Qt::white);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 4; ++x)
        p.fillRect(page.x() + 40 + x * 90, page.y() + 40 + y * 110, 45, 45, Qt::black);
#ifdef FLOOR_TEXT
    p.drawText(10, 630, QStringLiteral("1 / 1"));
#endif
  }
};
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TPage w;
  w.resize(640, 640);
  w.show();
  return app.exec();
}
CPP
# shellcheck disable=SC2046  # pkg-config's flags are words
c++ -O2 -fPIC -std=c++17 -o "$work/qt_floor" "$work/qt_floor.cpp" \
  $(pkg-config --cflags --libs Qt6Widgets)
# shellcheck disable=SC2046
c++ -O2 -fPIC -std=c++17 -DFLOOR_TEXT -o "$work/qt_floor_text" "$work/qt_floor.cpp" \
  $(pkg-config --cflags --libs Qt6Widgets)

# --- Documents.
if [[ ! -f $dir/docs/fullrefman.pdf ||
  ($parts == *" first "* && ! -f $dir/docs/MSP_Geotrans_Users_Guide.pdf) ]]; then
  echo "viewer.sh: gathering the documents with bench/compare.sh" >&2
  bash "$root/bench/compare.sh" "$dir" >/dev/null
fi
blocks="$work/blocks.pdf"
python3 "$root/bench/blocks_pdf.py" "$blocks"
documents=("one page|$blocks" "R reference manual|$dir/docs/fullrefman.pdf"
  "Geotrans (images)|$dir/docs/MSP_Geotrans_Users_Guide.pdf")
viewers=("corvane|$build/bin/corvane" "mupdf|mupdf" "zathura|zathura" "qpdfview|qpdfview"
  "evince|evince" "qt floor|$work/qt_floor" "qt floor with text|$work/qt_floor_text")
# Another build of corvane in the same run, e.g. before a change.
[[ -z ${CORVANE_OTHER_BUILD:-} ]] || viewers+=("corvane other|$CORVANE_OTHER_BUILD/bin/corvane")

# --- One X server with a window manager for all runs.
# shellcheck source=bench/x_session.sh
source "$root/bench/x_session.sh"
# shellcheck source=tests/e2e/orca_lib.sh
source "$root/tests/e2e/orca_lib.sh"
start_x_session "$work"

# One run: a new home and bus, the watcher, then everything of the run ended. PANE is "-", or
# "closed"/"pages" for a corvane side pane remembered for FILE.
run_once() { # pane, program, file, viewer_watch options... -> viewer_watch's numbers or "-"
  local pane=$1 program=$2 file=$3 home="$work/home" result orca=0
  # "closed+orca": Orca listens during the run.
  [[ $pane != *+orca ]] || { pane=${pane%+orca}; orca=1; }
  shift 3
  start_run_session "$home"
  if [[ $pane != - ]]; then
    mkdir -p "$home/.local/state/corvane"
    python3 - "$file" "$pane" >"$home/.local/state/corvane/positions.json" <<'EOF'
import json, os, sys
pane = {"open": sys.argv[2] != "closed", "tab": "pages", "width": 0}
print(json.dumps({"corvane-positions": 1,
                  "files": [{"path": os.path.abspath(sys.argv[1]), "page": 0, "pane": pane}]}))
EOF
  fi
  if [[ $orca == 1 ]]; then
    # Orca first, as on a blind reader's desktop; its speech goes to its debug log only. The run
    # goes on should it not have loaded its settings in time.
    start_orca "$home/orca" "$home/orca.log" /dev/null 30 "${session_env[@]}" || true
  fi
  result=$(env -u QT_QPA_PLATFORM "${session_env[@]}" \
    "$work/viewer_watch" "$@" "$program" "$file" </dev/null) || result=-
  stop_orca
  end_run_session
  echo "$result"
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
results="$work/results.tsv"
held="$work/held.tsv"
: >"$results"
: >"$held"
held_viewers=("corvane|closed|Next|$build/bin/corvane"
  "corvane with Orca|closed+orca|Next|$build/bin/corvane"
  "corvane with pane open|pages|Next|$build/bin/corvane" "mupdf|-|Next|mupdf"
  "zathura|-|Next|zathura" "qpdfview|-|space|qpdfview" "evince|-|n|evince")
[[ $parts == *" first "* ]] || documents=()
if [[ -n ${VIEWERS:-} ]]; then
  chosen() { # name|... entries -> those VIEWERS names
    local entry
    for entry in "$@"; do [[ ,$VIEWERS, != *",${entry%%|*},"* ]] || echo "$entry"; done
  }
  mapfile -t viewers < <(chosen "${viewers[@]}")
  mapfile -t held_viewers < <(chosen "${held_viewers[@]}")
fi
for ((run = 1; run <= runs; ++run)); do
  for document in "${documents[@]}"; do
    for viewer in "${viewers[@]}"; do
      echo "viewer.sh: run $run/$runs, ${viewer%%|*}, ${document%%|*}" >&2
      printf '%s\t%s\t%s\n' "${document%%|*}" "${viewer%%|*}" \
        "$(run_once - "${viewer#*|}" "${document#*|}")" >>"$results"
    done
  done
  [[ $parts == *" held "* ]] || continue
  for viewer in "${held_viewers[@]}"; do
    IFS='|' read -r name pane key program <<<"$viewer"
    echo "viewer.sh: run $run/$runs, held key, $name" >&2
    printf '%s\t%s\n' "$name" \
      "$(run_once "$pane" "$program" "$dir/docs/fullrefman.pdf" --keys 40 30 "$key")" >>"$held"
  done
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
kill "$wm_pid" 2>/dev/null || true

if [[ $parts == *" first "* ]]; then
  python3 - "$results" "$runs" "$load_before" "$load_after" "${viewers[@]%%|*}" <<'EOF'
import statistics, sys
results, runs, load_before, load_after = sys.argv[1:5]
viewers = sys.argv[5:]
times, memory, failed = {}, {}, {}
documents = []
for line in open(results):
    document, viewer, numbers = line.rstrip("\n").split("\t")
    ms, rss = (numbers.split() + ["-"])[0:2]
    if document not in documents:
        documents.append(document)
    if ms == "-":
        failed[(document, viewer)] = failed.get((document, viewer), 0) + 1
        continue
    times.setdefault((document, viewer), []).append(float(ms))
    memory.setdefault((document, viewer), []).append(int(rss) / 1024)

def med(d, key):
    return statistics.median(d[key]) if d.get(key) else float("nan")

print(f"Time to first page (exec to the page's pixels on screen), medians of {runs} runs in ms, "
      f"ratio to corvane in brackets; load average {load_before} before, {load_after} after")
print("| document | " + " | ".join(viewers) + " | fastest other | goal |")
print("|---" * (len(viewers) + 3) + "|")
for document in documents:
    c = med(times, (document, "corvane"))
    cells, others = [], []
    for v in viewers:
        m = med(times, (document, v))
        note = f" ({failed[(document, v)]} failed)" if (document, v) in failed else ""
        cells.append(f"{m:.0f}{note}" if v == "corvane" else f"{m:.0f} ({m / c:.2f}){note}")
        if v not in ("corvane", "qt floor", "qt floor with text", "corvane other") and m == m:
            others.append(m)
    best = min(others, default=float("nan"))
    print(f"| {document} | " + " | ".join(cells) + f" | {best:.0f} | "
          f"{'met' if c <= best else 'not met'} |")
floors = [v for v in ("qt floor", "qt floor with text") if v in viewers]
if "corvane" in viewers and floors:
    print()
    print("Start-up against the floors (goal: within 1.2x):")
    for document in documents:
        c = med(times, (document, "corvane"))
        print(f"- {document}: " + ", ".join(
            f"{c / med(times, (document, f)):.2f}x the {f}" for f in floors))
big = documents[1]
print()
print(f"Resident memory with the {big} open (MiB, median; the viewer and its child processes)")
print("| " + " | ".join(viewers) + " | goal: below every Qt/GTK viewer (qpdfview, zathura, evince) |")
print("|---" * (len(viewers) + 1) + "|")
c = med(memory, (big, "corvane"))
toolkit = [med(memory, (big, v)) for v in ("qpdfview", "zathura", "evince") if v in viewers]
print("| " + " | ".join(f"{med(memory, (big, v)):.0f}" for v in viewers) +
      f" | {'met' if all(c < m for m in toolkit) else 'not met'} |")
EOF

fi
if [[ $parts == *" held "* ]]; then
  python3 - "$held" "$runs" "$load_before" "$load_after" "${held_viewers[@]%%|*}" <<'EOF'
import statistics, sys
held, runs, load_before, load_after = sys.argv[1:5]
viewers = sys.argv[5:]
rows, failed = {}, {}
for line in open(held):
    viewer, numbers = line.rstrip("\n").split("\t")
    numbers = numbers.split()
    if len(numbers) != 5:
        failed[viewer] = failed.get(viewer, 0) + 1
        continue
    rows.setdefault(viewer, []).append([float(n) for n in numbers[2:5]])

def med(viewer, column):
    return statistics.median(r[column] for r in rows[viewer]) if rows.get(viewer) else float("nan")

print()
print(f"Held key on the R reference manual: Page Down (qpdfview: space, evince: n) 40 times at "
      f"30 a second, the last press 1300 ms after the first; medians of {runs} runs; "
      f"load average {load_before} before, "
      f"{load_after} after")
print("| viewer | first press to the 41st page on screen (ms) | lag after the last press (ms) "
      "| distinct page images | failed runs |")
print("|---|---|---|---|---|")
for v in viewers:
    print(f"| {v} | {med(v, 0):.0f} | {med(v, 1):.0f} | {med(v, 2):.0f} | {failed.get(v, 0)} |")
closed, opened = med("corvane", 0), med("corvane with pane open", 0)
lag_closed, lag_opened = med("corvane", 1), med("corvane with pane open", 1)
others = [med(v, 0) for v in viewers if not v.startswith("corvane") and rows.get(v)]
best = min(others) if others else float("nan")
print(f"Goals: corvane keeps up with the fastest other viewer ({closed:.0f} against {best:.0f} ms: "
      f"{'met' if closed <= best else 'not met'}); the open pane costs under 10 % "
      f"({(opened / closed - 1) * 100:+.1f} %: {'met' if opened < closed * 1.1 else 'not met'}; "
      f"lag {lag_opened:.0f} against {lag_closed:.0f} ms); Orca listening costs under 10 % "
      f"({(med('corvane with Orca', 0) / closed - 1) * 100:+.1f} %: "
      f"{'met' if med('corvane with Orca', 0) < closed * 1.1 else 'not met'})")
EOF
fi
