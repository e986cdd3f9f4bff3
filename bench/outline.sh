#!/usr/bin/env bash
# bench/outline.sh DIR: corvane-pdf outline against mutool show FILE outline on the R reference
# manual (DIR/docs/fullrefman.pdf, as bench/compare.sh DIR gathers it; without it a generated
# document of its size and outline shape, 2,415 pages and 1,410 entries in 15 groups), whole
# processes timed by hyperfine, and a check that both read the same titles, pages and levels.
# Environment: RUNS (default 10), CORVANE_BUILD (build folder with bin/corvane-pdf; default
# <repo>/build).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
if [[ $# -ne 1 ]]; then
  echo "usage: bench/outline.sh DIR" >&2
  exit 2
fi
dir=$(mkdir -p "$1" && cd "$1" && pwd)
runs=${RUNS:-10}
cli=${CORVANE_BUILD:-$root/build}/bin/corvane-pdf
for tool in mutool hyperfine; do
  command -v $tool >/dev/null || {
    echo "outline.sh: needs $tool (Debian mupdf-tools, hyperfine)" >&2
    exit 2
  }
done
[[ -x $cli ]] || {
  echo "outline.sh: build corvane-pdf first ($cli)" >&2
  exit 2
}

file=$dir/docs/fullrefman.pdf
if [[ ! -f $file ]]; then
  file=$dir/refman-like.pdf
  echo "outline.sh: no R reference manual in $dir/docs (run bench/compare.sh $dir); using a" \
    "generated document of its shape" >&2
  [[ -f $file ]] || python3 "$root/tests/fixtures/make_fixtures.py" --many-pages 2415 "$file" \
    --outline 1410 --outline-group 94 >/dev/null
fi

work=$(mktemp -d /tmp/corvane-outline.XXXXXX)
trap 'rm -rf "$work"' EXIT
"$cli" outline "$file" >"$work/ours.json"
mutool show "$file" outline >"$work/mutool.txt"
hyperfine -N --style none --warmup 2 --runs "$runs" --export-json "$work/times.json" \
  "$cli outline $file" "mutool show $file outline" >/dev/null 2>&1

python3 - "$work" "$file" "$runs" <<'PY'
import json, re, sys

work, file, runs = sys.argv[1:]
ours = []
def walk(entries, depth):
    for e in entries:
        ours.append((depth, e["title"], e["page"]))
        walk(e["children"], depth + 1)
walk(json.load(open(f"{work}/ours.json"))["outline"], 0)
theirs = []
for line in open(f"{work}/mutool.txt", encoding="utf-8"):
    m = re.match(r'^[-+|]\t(\t*)"(.*)"\t(?:#page=(\d+))?', line)
    if m:
        theirs.append((len(m.group(1)), m.group(2), int(m.group(3)) if m.group(3) else None))
same = sum(1 for a, b in zip(ours, theirs) if a == b)
t = json.load(open(f"{work}/times.json"))["results"]
c, m = (r["median"] * 1000 for r in t)
cc, mc = ((r["user"] + r["system"]) * 1000 for r in t)
print(f"outline of {file}: {len(ours)} entries (mutool {len(theirs)}, {same} alike in title, "
      f"page and level); medians of {runs} runs")
print("| corvane-pdf outline ms | mutool show outline ms | ratio | cpu ratio |")
print("|---|---|---|---|")
print(f"| {c:.1f} | {m:.1f} | {c / m:.2f} | {cc / mc:.2f} |")
PY
