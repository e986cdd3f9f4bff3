#!/usr/bin/env bash
# Builds the document model's fuzz target (clang, libFuzzer, address and undefined sanitizers)
# and fuzzes it for SECONDS (default 60), seeded with the fixture PDFs.
#
#   scripts/fuzz.sh [SECONDS]
#
# Every input that crashed, hung or leaked is run again alone and judged by its stack
# (fuzz/classify.py):
#   - in our code, or PDFium reaching memory our code had released: a failure (exit 1);
#   - wholly inside PDFium: reported, its input kept under fuzz/findings/, not a failure.
# Inputs under fuzz/regressions/ once failed in our code; they run first and must stay clean.
# Environment: FUZZ_BUILD_DIR (default build-fuzz), FUZZ_JOBS (build jobs).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
jobs=${FUZZ_JOBS:-$(nproc)}
findings=$root/fuzz/findings
regressions=$root/fuzz/regressions

CC=clang CXX=clang++ cmake -S "$root/fuzz" -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j "$jobs"
bin=$build/fuzz_document

# Every frame names its module, so that the judge can tell PDFium from our code.
format='    #%n %p %f |%s|%m|'
export ASAN_OPTIONS="quarantine_size_mb=64:detect_leaks=1:detect_odr_violation=0:stack_trace_format=\"$format\""
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:stack_trace_format=\"$format\""
export LSAN_OPTIONS="stack_trace_format=\"$format\""
limits=(-timeout=10 -rss_limit_mb=2560 -malloc_limit_mb=2048)

python3 "$root/fuzz/test_classify.py"

shopt -s nullglob
regression_inputs=("$regressions"/*)
if [ ${#regression_inputs[@]} -gt 0 ]; then
  if ! "$bin" "${limits[@]}" "${regression_inputs[@]}" >"$build/regressions.log" 2>&1; then
    python3 "$root/fuzz/classify.py" "$build/regressions.log" >&2 || true
    echo "fuzz: a regression input fails again (log: $build/regressions.log)" >&2
    exit 1
  fi
  echo "fuzz: ${#regression_inputs[@]} regression inputs clean"
fi

corpus=$build/corpus
artifacts=$build/artifacts
reports=$build/reports
rm -rf "$artifacts" "$reports"
mkdir -p "$corpus" "$artifacts" "$reports" "$findings"
for seed in "$root"/tests/fixtures/*.pdf; do
  [ -e "$corpus/$(basename "$seed")" ] || cp "$seed" "$corpus/"
done

# A crash ends a fuzzer run; the next run goes on from the grown corpus until the time is up,
# so that one PDFium fault does not end the session. (Fork mode does the same, slower.)
log=$build/fuzz.log
: >"$log"
execs=0
deadline=$((SECONDS + seconds))
for round in $(seq 1 25); do
  remaining=$((deadline - SECONDS))
  [ $remaining -ge 3 ] || break
  status=0
  timeout $((remaining + 120)) "$bin" -max_total_time="$remaining" "${limits[@]}" \
    -dict="$root/fuzz/pdf.dict" -artifact_prefix="$artifacts/" "$corpus" >"$log.run" 2>&1 ||
    status=$?
  cat "$log.run" >>"$log"
  ran=$(grep -oP '^#\K[0-9]+(?=\t)' "$log.run" | tail -1 || true)
  execs=$((execs + ${ran:-0}))
  [ $status -ne 0 ] || break
  unit=$(grep -oP 'Test unit written to \K.*' "$log.run" | tail -1 || true)
  if [ -z "$unit" ] || [ ! -f "$unit" ]; then
    tail -40 "$log.run" >&2
    echo "fuzz: the fuzzer failed with status $status and kept no input (log: $log)" >&2
    exit 1
  fi
  # An input of the corpus itself that fails would end every later run at once.
  sum=$(sha1sum <"$unit" | cut -c1-40)
  for f in "$corpus"/*; do
    [ "$(sha1sum <"$f" | cut -c1-40)" != "$sum" ] || rm -f "$f"
  done
done
rm -f "$log.run"
corpus_size=$(find "$corpus" -type f | wc -l)
echo "fuzz: ${execs} executions in ${seconds} s, corpus ${corpus_size} inputs"

ours=0 in_pdfium=0 new_pdfium=0 unjudged=0
for input in "$artifacts"/*; do
  report=$reports/$(basename "$input").log
  timeout 300 "$bin" "${limits[@]}" "$input" >"$report" 2>&1 || true
  verdict=$(python3 "$root/fuzz/classify.py" "$report")
  IFS=$'\t' read -r who kind signature <<<"$(head -1 <<<"$verdict")"
  id=$(printf '%s' "$signature" | sha1sum | cut -c1-12)
  case $who in
    ours)
      ours=$((ours + 1))
      cp "$input" "$findings/ours-$id.pdf"
      printf '%s\n' "$verdict" >"$findings/ours-$id.txt"
      echo "fuzz: FAULT IN OUR CODE: $kind (input kept as fuzz/findings/ours-$id.pdf)" >&2
      tail -n +2 <<<"$verdict" >&2
      ;;
    pdfium)
      in_pdfium=$((in_pdfium + 1))
      if [ ! -e "$findings/pdfium-$id.pdf" ]; then
        new_pdfium=$((new_pdfium + 1))
        cp "$input" "$findings/pdfium-$id.pdf"
        printf '%s\n' "$verdict" >"$findings/pdfium-$id.txt"
      fi
      echo "fuzz: inside PDFium: $signature (input: fuzz/findings/pdfium-$id.pdf)"
      ;;
    *)
      unjudged=$((unjudged + 1))
      echo "fuzz: $(basename "$input") did not reproduce alone or left no stack (${kind:-clean run})"
      ;;
  esac
done

echo "fuzz: findings: $ours in our code, $in_pdfium inside PDFium ($new_pdfium new), $unjudged not reproduced"
[ $ours -eq 0 ]
