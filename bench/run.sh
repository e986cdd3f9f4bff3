#!/usr/bin/env bash
# bench/run.sh [--docs DIR] [--table] [benchmark options...]: runs corvane_bench (the test
# command only builds it) on Qt's offscreen platform.
#
# --docs DIR adds the documents that bench/compare.sh DIR gathered (DIR/bench-pages.tsv).
# --table prints one Markdown table (bench/table.py) with each goal and whether it is met,
# instead of Google Benchmark's own report.
# Other options go to Google Benchmark, e.g. --benchmark_filter=View or
# --benchmark_min_time=1. CORVANE_BUILD names the build folder (default <repo>/build); the
# benchmark is built there first (RelWithDebInfo when the folder is new).
#
# Each benchmark times our code and the same work done with raw PDFium calls alternately in one
# process; "ratio" is the median of ours over the median of raw, which other load on the machine
# disturbs far less than the absolute times. The load average is printed first.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${CORVANE_BUILD:-$root/build}
args=()
table=0
while (($#)); do
  case $1 in
    --table)
      table=1
      shift
      ;;
    --docs)
      export CORVANE_BENCH_DOCS="$(cd "$2" && pwd)/bench-pages.tsv"
      shift 2
      ;;
    *)
      args+=("$1")
      shift
      ;;
  esac
done

if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target corvane_bench >/dev/null

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores" >&2
export QT_QPA_PLATFORM=offscreen
if ((table)); then
  json=$(mktemp)
  trap 'rm -f "$json"' EXIT
  "$build/bin/corvane_bench" "${args[@]}" --benchmark_out="$json" --benchmark_out_format=json \
    >/dev/null
  python3 "$root/bench/table.py" "$json"
else
  exec "$build/bin/corvane_bench" "${args[@]}"
fi
