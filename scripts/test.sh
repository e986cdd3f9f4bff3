#!/usr/bin/env bash
# Sets up a fresh machine, builds, and runs every test: a normal build, a minute of fuzzing,
# the thread sanitizer over the watchers and timers, then an address+undefined sanitizer build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh
# A file compiled before with the same flags comes from the compiler cache, wherever the
# checkout lies.
export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache CCACHE_BASEDIR=$root
# The direction of the includes between the layers and the shell's rooms, before any build.
python3 scripts/check_includes.py

jobs=$(nproc)
run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600
}

run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo

# A minute of fuzzing, shared by the document model and the page view: a fault in our code
# fails the run; a crash wholly inside PDFium is reported and its input kept under
# fuzz/findings/.
scripts/fuzz.sh 60 document view

# Thread sanitizer over the file watchers, the recovery journal and the form timers.
scripts/tsan.sh

# Sanitizer build: no benchmarks. Leaks are reported and fail the run.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_odr_violation=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp
run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=ON -DCORVANE_BUILD_BENCH=OFF

echo "test.sh: all suites passed"
