#!/usr/bin/env bash
# bench/compare.sh DIR: corvane-pdf against pdftoppm (poppler) and mutool draw (MuPDF), whole
# processes, on the same pages of the same documents, and prints one table.
#
# DIR receives the documents: large PDFs taken from Debian documentation packages (downloaded
# with apt-get and unpacked there, nothing installed), the committed fixtures, and a generated
# document of several thousand pages. It also gets bench-pages.tsv, which bench/run.sh passes to
# the benchmarks (bench/run.sh --docs DIR) so that they measure the same documents.
#
# Fairness: every tool renders the same 50 pages (fewer for the fixtures) at the same dpi with
# anti-aliasing on, in one process, and none keeps its pictures: corvane-pdf is run with
# --discard; pdftoppm cannot discard, so it writes PPM (no compression) to /dev/null; mutool
# writes PNM to /dev/null. hyperfine runs each command RUNS times after a warm-up run (the files
# are then in the page cache for all) and the table gives medians and their ratios pair by pair.
#
# A second table writes the same ranges as PNG files at 150 dpi with each tool (corvane-pdf
# --out-dir, pdftoppm -png, mutool draw -o page-%d.png) and gives the time and the bytes written.
#
# Environment: RUNS (default 5), PNG_RUNS (default 3), CORVANE_BUILD (build folder with
# bin/corvane-pdf; default <repo>/build, built RelWithDebInfo when missing), CORVANE_JOBS
# (default 2).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
if [[ $# -ne 1 ]]; then
  echo "usage: bench/compare.sh DIR" >&2
  exit 2
fi
dir=$(mkdir -p "$1" && cd "$1" && pwd)
runs=${RUNS:-5}
png_runs=${PNG_RUNS:-3}
png_dpi=150
jobs=${CORVANE_JOBS:-2}
build=${CORVANE_BUILD:-$root/build}
cli=$build/bin/corvane-pdf

# --- Tools.
need_packages=()
command -v pdftoppm >/dev/null || need_packages+=(poppler-utils)
command -v mutool >/dev/null || need_packages+=(mupdf-tools)
command -v hyperfine >/dev/null || need_packages+=(hyperfine)
command -v python3 >/dev/null || need_packages+=(python3)
if ((${#need_packages[@]})); then
  echo "compare.sh: installing ${need_packages[*]}" >&2
  apt-get install -y "${need_packages[@]}" >/dev/null || {
    apt-get update >/dev/null
    apt-get install -y "${need_packages[@]}" >/dev/null
  }
fi
if [[ ! -x $cli ]]; then
  echo "compare.sh: building corvane-pdf in $build" >&2
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" --target corvane-pdf >/dev/null
fi

# --- Documents.
# label | kind | Debian package | file in the package | first page | last page | page for the
# in-process benchmarks. Files ending in .gz are unpacked.
documents=(
  "r-intro|text|r-doc-pdf|usr/share/R/doc/manual/R-intro.pdf|10|59|20"
  "r-refman|text|r-doc-pdf|usr/share/R/doc/manual/fullrefman.pdf|1000|1049|1000"
  "amc-ja|text|auto-multiple-choice-doc-pdf|usr/share/doc/auto-multiple-choice/auto-multiple-choice.ja.pdf|1|50|10"
  "asymptote|vector|asymptote-doc|usr/share/doc/asymptote/asymptote.pdf|117|166|164"
  "geotrans-screens|screenshot|geotranz-doc|usr/share/doc/geotranz-doc/MSP_Geotrans_Users_Guide.pdf.gz|50|99|59"
  "geotrans-maps|map|geotranz-doc|usr/share/doc/geotranz-doc/MSP_Geotrans_Users_Guide.pdf.gz|130|179|140"
)
# label|pages: the ranges of 100 pages (all 78 of amc-ja) on which --jobs is compared with one job.
jobs_ranges=("r-intro|10-109" "r-refman|1000-1099" "amc-ja|1-78" "asymptote|97-196"
  "geotrans-screens|50-149" "geotrans-maps|81-180")
fixtures=(
  "text.pdf|text|1|1"
  "longtext.pdf|text|1|1"
  "image.pdf|image|1|2"
  "multipage.pdf|text|1|4"
)
many_pages=5000

mkdir -p "$dir/debs" "$dir/unpacked" "$dir/docs"
updated=0
fetch_package() {
  local package=$1
  if compgen -G "$dir/debs/${package}_*.deb" >/dev/null; then return; fi
  if ! (cd "$dir/debs" && apt-get download "$package" >/dev/null 2>&1); then
    if ((updated == 0)); then
      apt-get update >/dev/null
      updated=1
    fi
    (cd "$dir/debs" && apt-get download "$package" >/dev/null)
  fi
  dpkg-deb -x "$dir"/debs/"${package}"_*.deb "$dir/unpacked"
}

# One row per measured range: label|kind|file|first|last.
rows=()
bench_pages="$dir/bench-pages.tsv"
echo "# label	kind	file	page (from 1); written by bench/compare.sh" >"$bench_pages"
for entry in "${documents[@]}"; do
  IFS='|' read -r label kind package inner first last sample <<<"$entry"
  base=$(basename "${inner%.gz}")
  target="$dir/docs/$base"
  if [[ ! -f $target ]]; then
    fetch_package "$package"
    if [[ $inner == *.gz ]]; then
      gunzip -c "$dir/unpacked/$inner" >"$target"
    else
      cp "$dir/unpacked/$inner" "$target"
    fi
  fi
  rows+=("$label|$kind|$target|$first|$last")
  printf '%s\t%s\t%s\t%s\n' "$label" "$kind" "$target" "$sample" >>"$bench_pages"
done
for entry in "${fixtures[@]}"; do
  IFS='|' read -r name kind first last <<<"$entry"
  rows+=("$name|$kind|$root/tests/fixtures/$name|$first|$last")
done
many="$dir/docs/many-$many_pages.pdf"
[[ -f $many ]] || python3 "$root/tests/fixtures/make_fixtures.py" --many-pages "$many_pages" "$many" >/dev/null

# --- Timing.
results="$dir/results"
rm -rf "$results"
mkdir -p "$results"
time_commands() { # name, commands...
  local name=$1
  shift
  hyperfine -N --style none --warmup 1 --runs "${count:-$runs}" \
    --export-json "$results/$name.json" "$@" >/dev/null 2>&1
}
folder_bytes() {
  find "$1" -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }'
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
for row in "${rows[@]}"; do
  IFS='|' read -r label kind file first last <<<"$row"
  for dpi in 96 150; do
    echo "compare.sh: $label pages $first-$last at $dpi dpi" >&2
    time_commands "$label@$dpi" \
      "$cli render $file --pages $first-$last --dpi $dpi --discard" \
      "pdftoppm -r $dpi -f $first -l $last $file" \
      "mutool draw -q -F pnm -o /dev/null -r $dpi $file $first-$last" \
      "$cli render $file --pages $first-$last --dpi $dpi --discard --jobs $jobs"
  done
done
# Time to the first page of long documents.
for file in "$many" "$dir/docs/fullrefman.pdf"; do
  label=$(basename "$file" .pdf)
  echo "compare.sh: first page of $label" >&2
  time_commands "first-page@$label" \
    "$cli render $file --page 1 --dpi 96 --discard" \
    "pdftoppm -r 96 -f 1 -l 1 $file" \
    "mutool draw -q -F pnm -o /dev/null -r 96 $file 1" \
    "$cli render $file --page 1 --dpi 96 --discard --jobs $jobs"
done
# One job against --jobs on 100 pages at 150 dpi.
for entry in "${jobs_ranges[@]}"; do
  IFS='|' read -r label range <<<"$entry"
  for row in "${rows[@]}"; do
    IFS='|' read -r row_label _ file _ _ <<<"$row"
    [[ $row_label == "$label" ]] || continue
    echo "compare.sh: $label pages $range, 1 and $jobs jobs" >&2
    time_commands "jobs@$label@$range" \
      "$cli render $file --pages $range --dpi 150 --discard" \
      "$cli render $file --pages $range --dpi 150 --discard --jobs $jobs"
  done
done
# PNG files: the same ranges written by each tool; the last run's files are measured.
png_out="$dir/png"
for row in "${rows[@]}"; do
  IFS='|' read -r label kind file first last <<<"$row"
  echo "compare.sh: $label pages $first-$last as PNG files" >&2
  out="$png_out/$label"
  rm -rf "$out"
  mkdir -p "$out/corvane" "$out/pdftoppm" "$out/mutool"
  count=$png_runs time_commands "png@$label" \
    "$cli render $file --pages $first-$last --dpi $png_dpi --out-dir $out/corvane" \
    "pdftoppm -png -r $png_dpi -f $first -l $last $file $out/pdftoppm/page" \
    "mutool draw -q -r $png_dpi -o $out/mutool/page-%d.png $file $first-$last"
  echo "$label $(folder_bytes "$out/corvane") $(folder_bytes "$out/pdftoppm")" \
    "$(folder_bytes "$out/mutool")" >"$results/png-bytes@$label"
done
rm -rf "$png_out"
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

# --- The table.
python3 - "$results" "$runs" "$jobs" "$load_before" "$load_after" "$png_runs" "$png_dpi" \
  "${rows[@]}" <<'EOF'
import json, os, sys

results, runs, jobs, load_before, load_after, png_runs, png_dpi = sys.argv[1:8]
rows = [r.split("|") for r in sys.argv[8:]]

def load(name):
    with open(os.path.join(results, name + ".json")) as f:
        return json.load(f)["results"]

def medians(name):
    return [r["median"] * 1000 for r in load(name)]

def cpu(name):
    # Mean user + system time: what other load on the machine disturbs least.
    return [(r["user"] + r["system"]) * 1000 for r in load(name)]

print(f"corvane-pdf render --discard against pdftoppm (PPM to /dev/null) and mutool draw "
      f"(PNM to /dev/null); medians of {runs} runs in ms; load average {load_before} before, "
      f"{load_after} after")
head = ("document", "kind", "pages", "dpi", "corvane", "pdftoppm", "c/poppler", "c/poppler cpu",
        "mutool", "c/mutool", "c/mutool cpu", f"c -j{jobs}", f"c-j{jobs}/mutool")
line = "| " + " | ".join(head) + " |"
print(line)
print("|" + "|".join("---" for _ in head) + "|")
fmt = lambda v: f"{v:.0f}" if v >= 100 else f"{v:.1f}"
jobs_ratios = []
worst_poppler = 0

def row(label, kind, pages, dpi, name):
    c, p, m, j = medians(name)
    cc, pc, mc, _ = cpu(name)
    print(f"| {label} | {kind} | {pages} | {dpi} | {fmt(c)} | {fmt(p)} | {c / p:.2f} | "
          f"{cc / pc:.2f} | {fmt(m)} | {c / m:.2f} | {cc / mc:.2f} | {fmt(j)} | {j / m:.2f} |")
    return c / p, j / m

long_jobs_ratios = []
for label, kind, _, first, last in rows:
    for dpi in (96, 150):
        pages = f"{first}-{last}" if first != last else first
        poppler, mutool = row(label, kind, pages, dpi, f"{label}@{dpi}")
        worst_poppler = max(worst_poppler, poppler)
        jobs_ratios.append(mutool)
        # The --jobs goal is about long ranges; a range of a page or two has nothing to share.
        if int(last) - int(first) + 1 >= 50:
            long_jobs_ratios.append(mutool)
for name in sorted(n[:-5] for n in os.listdir(results) if n.startswith("first-page@")):
    row(name.split("@", 1)[1] + ": first page", "text", 1, 96, name)
mean = sum(jobs_ratios) / len(jobs_ratios)
long_mean = sum(long_jobs_ratios) / len(long_jobs_ratios) if long_jobs_ratios else float("nan")
print(f"| **goals** | | | | | | worst {worst_poppler:.2f} (<= 0.67) | | | | | | "
      f"mean of 50-page ranges {long_mean:.2f} (<= 0.6); of all rows {mean:.2f} |")

print()
print(f"PNG files at {png_dpi} dpi: corvane-pdf render --out-dir, pdftoppm -png, mutool draw -o "
      f"page-%d.png; medians of {png_runs} runs in ms and the bytes of all the files")
head = ("document", "pages", "corvane", "pdftoppm", "mutool", "c/poppler", "c/mutool",
        "corvane KB", "pdftoppm KB", "mutool KB", "size c/mutool")
print("| " + " | ".join(head) + " |")
print("|" + "|".join("---" for _ in head) + "|")
worst_size = worst_time = 0
for label, kind, _, first, last in rows:
    c, p, m = medians(f"png@{label}")
    with open(os.path.join(results, f"png-bytes@{label}")) as f:
        cb, pb, mb = (int(v) for v in f.read().split()[1:])
    pages = f"{first}-{last}" if first != last else first
    worst_size = max(worst_size, cb / mb)
    worst_time = max(worst_time, c / p, c / m)
    print(f"| {label} | {pages} | {fmt(c)} | {fmt(p)} | {fmt(m)} | {c / p:.2f} | {c / m:.2f} | "
          f"{cb / 1000:.0f} | {pb / 1000:.0f} | {mb / 1000:.0f} | {cb / mb:.2f} |")
print(f"| **goals** | | | | | worst {worst_time:.2f} of either (< 1) | | | | | "
      f"worst {worst_size:.2f} (<= 1.1) |")

print()
print(f"One job against --jobs {jobs}, 100 pages at 150 dpi (--discard), medians of {runs} runs")
print(f"| document | pages | 1 job ms | {jobs} jobs ms | speed-up |")
print("|---|---|---|---|---|")
worst_speedup = float("inf")
for name in sorted(n[:-5] for n in os.listdir(results) if n.startswith("jobs@")):
    _, label, pages = name.split("@")
    one, many = medians(name)
    worst_speedup = min(worst_speedup, one / many)
    print(f"| {label} | {pages} | {fmt(one)} | {fmt(many)} | {one / many:.2f} |")
print(f"| **goal** | | | | worst {worst_speedup:.2f} (>= 1.8) |")
EOF
