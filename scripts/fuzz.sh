#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, address and undefined sanitizers) and fuzzes each
# for its share of SECONDS (default 60, split evenly between the targets):
#   document  the document model on arbitrary bytes;
#   view      the page view on Qt's offscreen platform, driven by a sequence of user actions.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# Each target starts from its minimised corpus under fuzz/corpus/TARGET/ (the document target
# also from the fixture PDFs), copied to a temporary folder: the run never writes into the
# repository's corpus. Executions per second are reported for each target. Every input that
# crashed, hung or leaked is run again alone and judged by its stack (fuzz/classify.py):
#   - in our code, or PDFium reaching memory our code had released: a failure (exit 1);
#   - wholly inside PDFium: reported, its input kept under fuzz/findings/, not a failure.
# Inputs under fuzz/regressions/TARGET/ once failed in our code; they run first and must stay
# clean.
# Environment: FUZZ_BUILD_DIR (default build-fuzz), FUZZ_JOBS (build jobs).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(document view)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
jobs=${FUZZ_JOBS:-$(nproc)}
findings=$root/fuzz/findings

CC=clang CXX=clang++ cmake -S "$root/fuzz" -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}"

# Every frame names its module, so that the judge can tell PDFium from our code.
format='    #%n %p %f |%s|%m|'
export ASAN_OPTIONS="quarantine_size_mb=64:detect_leaks=1:detect_odr_violation=0:stack_trace_format=\"$format\""
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:stack_trace_format=\"$format\""
export LSAN_OPTIONS="stack_trace_format=\"$format\""
limits=(-timeout=10 -rss_limit_mb=2560 -malloc_limit_mb=2048)

python3 "$root/fuzz/test_classify.py"

work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$findings"
shopt -s nullglob
share=$((seconds / ${#targets[@]}))
ours=0 in_pdfium=0 new_pdfium=0 unjudged=0
summary=()

for target in "${targets[@]}"; do
  bin=$build/fuzz_$target
  options=("${limits[@]}")
  # Kept inputs: the document target's are PDFs; the others' are named after their target.
  tag=$target- ext=
  if [ "$target" = document ]; then
    options+=(-dict="$root/fuzz/pdf.dict")
    tag= ext=.pdf
  fi

  regression_inputs=("$root/fuzz/regressions/$target"/*)
  if [ ${#regression_inputs[@]} -gt 0 ]; then
    if ! "$bin" "${limits[@]}" "${regression_inputs[@]}" >"$build/regressions-$target.log" 2>&1; then
      python3 "$root/fuzz/classify.py" "$build/regressions-$target.log" >&2 || true
      echo "fuzz: $target: a regression input fails again (log: $build/regressions-$target.log)" >&2
      exit 1
    fi
    echo "fuzz: $target: ${#regression_inputs[@]} regression inputs clean"
  fi

  corpus=$work/corpus-$target
  artifacts=$work/artifacts-$target
  mkdir -p "$corpus" "$artifacts"
  for seed in "$root/fuzz/corpus/$target"/*; do cp "$seed" "$corpus/"; done
  if [ "$target" = document ]; then
    for seed in "$root"/tests/fixtures/*.pdf; do cp "$seed" "$corpus/"; done
  fi
  kept=$(find "$corpus" -type f | wc -l)

  # A crash ends a fuzzer run; the next run goes on from the grown corpus until the time is
  # up, so that one PDFium fault does not end the share. (Fork mode does the same, slower.)
  log=$build/fuzz-$target.log
  : >"$log"
  execs=0
  began=$SECONDS
  deadline=$((SECONDS + share))
  for round in $(seq 1 25); do
    remaining=$((deadline - SECONDS))
    [ $remaining -ge 3 ] || break
    status=0
    timeout $((remaining + 120)) "$bin" -max_total_time="$remaining" "${options[@]}" \
      -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" >"$log.run" 2>&1 ||
      status=$?
    cat "$log.run" >>"$log"
    # The final statistics, or the last status line of a run a crash ended.
    ran=$(grep -oP '^stat::number_of_executed_units: \K[0-9]+' "$log.run" | tail -1 || true)
    [ -n "$ran" ] || ran=$(grep -oP '^#\K[0-9]+(?=\t)' "$log.run" | tail -1 || true)
    execs=$((execs + ${ran:-0}))
    [ $status -ne 0 ] || break
    unit=$(grep -oP 'Test unit written to \K.*' "$log.run" | tail -1 || true)
    if [ -z "$unit" ] || [ ! -f "$unit" ]; then
      tail -40 "$log.run" >&2
      echo "fuzz: $target: the fuzzer failed with status $status and kept no input (log: $log)" >&2
      exit 1
    fi
    # An input of the corpus itself that fails would end every later run at once.
    sum=$(sha1sum <"$unit" | cut -c1-40)
    for f in "$corpus"/*; do
      [ "$(sha1sum <"$f" | cut -c1-40)" != "$sum" ] || rm -f "$f"
    done
  done
  rm -f "$log.run"
  elapsed=$((SECONDS - began))
  [ $elapsed -gt 0 ] || elapsed=1
  corpus_size=$(find "$corpus" -type f | wc -l)
  line="fuzz: $target: ${execs} executions in ${elapsed} s ($((execs / elapsed)) exec/s), corpus ${kept} -> ${corpus_size} inputs"
  echo "$line"
  summary+=("$line")

  for input in "$artifacts"/*; do
    report=$work/$(basename "$input").log
    timeout 300 "$bin" "${limits[@]}" "$input" >"$report" 2>&1 || true
    verdict=$(python3 "$root/fuzz/classify.py" "$report")
    IFS=$'\t' read -r who kind signature <<<"$(head -1 <<<"$verdict")"
    id=$(printf '%s' "$signature" | sha1sum | cut -c1-12)
    case $who in
      ours)
        ours=$((ours + 1))
        cp "$input" "$findings/ours-$tag$id$ext"
        printf '%s\n' "$verdict" >"$findings/ours-$tag$id.txt"
        echo "fuzz: $target: FAULT IN OUR CODE: $kind (input kept as fuzz/findings/ours-$tag$id$ext)" >&2
        tail -n +2 <<<"$verdict" >&2
        ;;
      pdfium)
        in_pdfium=$((in_pdfium + 1))
        if [ ! -e "$findings/pdfium-$tag$id$ext" ]; then
          new_pdfium=$((new_pdfium + 1))
          cp "$input" "$findings/pdfium-$tag$id$ext"
          printf '%s\n' "$verdict" >"$findings/pdfium-$tag$id.txt"
        fi
        echo "fuzz: $target: inside PDFium: $signature (input: fuzz/findings/pdfium-$tag$id$ext)"
        ;;
      *)
        unjudged=$((unjudged + 1))
        echo "fuzz: $target: $(basename "$input") did not reproduce alone or left no stack (${kind:-clean run})"
        ;;
    esac
  done
done

printf '%s\n' "${summary[@]}"
echo "fuzz: findings: $ours in our code, $in_pdfium inside PDFium ($new_pdfium new), $unjudged not reproduced"
[ $ours -eq 0 ]
