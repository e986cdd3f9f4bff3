#!/usr/bin/env bash
# bench/startup.sh [FILE...]: where corvane's start goes, from the exec of `corvane FILE` to the
# first page on screen, step by step. Default FILE: the one-page document of bench/viewer.sh.
#
# Each run gets a new home and session bus on a private X server with openbox (bench/x_session.sh),
# as bench/viewer.sh runs it. bench/viewer_watch.c starts the program, notes the exec and reads the
# screen until the page is there; the program, run with CORVANE_STARTUP_PROFILE=1, writes a
# monotonic time stamp at each step of its start to standard error, and the dynamic loader its
# statistics (LD_DEBUG=statistics). The table gives, per step, the median time from the step
# before it, the main thread's processor time in that span (the step's own work, which a busy
# machine does not stretch as much), and the time from the exec; steps of other threads
# (PDFium's load, the fonts) show from the exec only. The first step's processor time includes the loader's.
#
# The steps: main (the exec to main: the dynamic loader, relocation and static constructors),
# before-qt (command line, allocator, PDFium's loading thread started), qt-platform (the
# application object: the xcb platform plug-in and the X connection), qt-fonts-translations
# (the program's face and the toolkit's translation), fontconfig-start and fontconfig-ready
# (fontconfig's configuration and caches loaded on a thread of its own from the start, where the
# program does so), fonts-read-start and fonts-read (the
# font database filled on a thread of its own, where the program does so), session-bus (the
# single-instance service made), single-instance (the name taken on the bus, or the hand-over),
# accessibility-bridge (the toolkit's AT-SPI bridge: whether an assistive technology listens),
# positions-read (the remembered positions), frame-built, recent-lists, about-box, frame-shown,
# open-start (the first turn of the event loop), render-start:WxH (each rendering of a page, at
# its size in pixels), page-painted (the first page drawn into the window's back buffer),
# document-window-built (the file loaded and its window made), and screen (the page's pixels on
# the X server, seen by the watcher).
#
# Environment: RUNS (default 7), CORVANE_BUILD (build folder with bin/corvane; default
# <repo>/build).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-7}
build=${CORVANE_BUILD:-$root/build}
for tool in Xvfb openbox dbus-daemon xprop cc python3; do
  command -v "$tool" >/dev/null || {
    echo "startup.sh: $tool is missing (bench/viewer.sh installs what it needs)" >&2
    exit 2
  }
done
[[ -x $build/bin/corvane ]] || {
  echo "startup.sh: no $build/bin/corvane" >&2
  exit 2
}

work=$(mktemp -d /tmp/corvane-startup.XXXXXX)
x_pid=
wm_pid=
cleanup() {
  [[ -n $wm_pid ]] && kill "$wm_pid" 2>/dev/null
  [[ -n $x_pid ]] && kill "$x_pid" 2>/dev/null && wait "$x_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cc -O2 -o "$work/viewer_watch" "$root/bench/viewer_watch.c" -lX11 -lXext -lXtst
files=("$@")
if ((${#files[@]} == 0)); then
  python3 "$root/bench/blocks_pdf.py" "$work/blocks.pdf"
  files=("$work/blocks.pdf")
fi

# shellcheck source=bench/x_session.sh
source "$root/bench/x_session.sh"
start_x_session "$work"

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
mkdir -p "$work/logs"
for ((run = 1; run <= runs; ++run)); do
  for ((i = 0; i < ${#files[@]}; ++i)); do
    echo "startup.sh: run $run/$runs, ${files[i]##*/}" >&2
    start_run_session "$work/home"
    log="$work/logs/$i.$run"
    env -u QT_QPA_PLATFORM "${session_env[@]}" CORVANE_STARTUP_PROFILE=1 LD_DEBUG=statistics \
      VIEWER_WATCH_STDERR="$log" "$work/viewer_watch" "$build/bin/corvane" "${files[i]}" \
      </dev/null >/dev/null 2>>"$work/watch.log" ||
      echo "startup.sh: run $run failed: $(tail -1 "$work/watch.log")" >&2
    end_run_session
  done
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

python3 - "$work/logs" "$load_before" "$load_after" "${files[@]}" <<'PY'
import os, re, statistics, sys
logs, load_before, load_after = sys.argv[1:4]
files = sys.argv[4:]
# Steps marked by threads other than the main one.
beside = ("pdfium-load-start", "pdfium-ready", "fontconfig-start", "fontconfig-ready",
          "fonts-read-start", "fonts-read")
for index, name in enumerate(files):
    runs = sorted(f for f in os.listdir(logs) if f.startswith(f"{index}."))
    since_exec, since_last, cpu_since_last, order, loader, failed = {}, {}, {}, [], {}, 0
    for run in runs:
        text = open(os.path.join(logs, run), errors="replace").read()
        exec_ms = re.search(r"^viewer-watch-exec (\S+)", text, re.M)
        page_ms = re.search(r"^viewer-watch-page (\S+)", text, re.M)
        if not exec_ms or not page_ms:
            failed += 1
            continue
        t0 = float(exec_ms.group(1))
        marks = [(m.group(3), float(m.group(1)), float(m.group(2)))
                 for m in re.finditer(r"^corvane-startup (\S+) (\S+) (\S+)", text, re.M)]
        marks.append(("screen", float(page_ms.group(1)), None))
        marks.sort(key=lambda mark: mark[1])
        last, last_cpu, seen = t0, 0.0, set()
        for step, at, cpu in marks:
            # A step that comes again (a second rendering) keeps its own row.
            key = step
            while key in seen:
                key += "'"
            seen.add(key)
            if key not in order:
                order.append(key)
            since_exec.setdefault(key, []).append(at - t0)
            if step not in beside:
                since_last.setdefault(key, []).append(at - last)
                last = at
                if cpu is not None:
                    cpu_since_last.setdefault(key, []).append(cpu - last_cpu)
                    last_cpu = cpu
        for what, pattern in (("loader", r"total startup time in dynamic loader:\s+(\d+)"),
                              ("relocation", r"time needed for relocation:\s+(\d+)"),
                              ("relocations", r"number of relocations:\s+(\d+)")):
            m = re.search(pattern, text)
            if m:
                loader.setdefault(what, []).append(int(m.group(1)))
    ok = len(runs) - failed
    print(f"\nStart-up of corvane {os.path.basename(name)}: medians of {ok} runs "
          f"({failed} failed) in ms; load average {load_before} before, {load_after} after")
    print("| step | from the step before | main thread's processor time in it | from the exec "
          "| runs with it |")
    print("|---|---|---|---|---|")
    order.sort(key=lambda k: statistics.median(since_exec[k]))
    for key in order:
        step = statistics.median(since_last[key]) if key in since_last else None
        cpu = statistics.median(cpu_since_last[key]) if key in cpu_since_last else None
        print(f"| {key} | {'beside' if step is None else f'{step:.1f}'} | "
              f"{'-' if cpu is None else f'{cpu:.1f}'} | "
              f"{statistics.median(since_exec[key]):.1f} | {len(since_exec[key])} |")
    if loader:
        share = (statistics.median(loader["relocation"]) / statistics.median(loader["loader"])
                 if loader.get("relocation") and loader.get("loader") else float("nan"))
        print(f"Dynamic loader (LD_DEBUG=statistics, medians): "
              f"{statistics.median(loader.get('loader', [0])):.0f} cycles in the loader, "
              f"{share * 100:.0f} % of them relocating "
              f"{statistics.median(loader.get('relocations', [0])):.0f} relocations")
PY
