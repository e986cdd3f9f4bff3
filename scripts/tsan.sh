#!/usr/bin/env bash
# Thread sanitizer run of the code that has threads or timers: the file watchers (and their
# stress test), the recovery journal's writer and the form-fill timers, in a build of their own
# (build-tsan).
#
#   scripts/tsan.sh
#
# Qt, glib and PDFium are not instrumented: their own allocations and locks are invisible to
# the sanitizer, so only instrumented code (ours) is watched (ignore_noninstrumented_modules).
# tests/tsan.supp may silence a report that lies wholly inside them, never one of our code.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TSAN_BUILD_DIR:-$root/build-tsan}
jobs=${TSAN_JOBS:-$(nproc)}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVANE_TSAN=ON \
  -DCORVANE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target shell_tests core_tests control_tests

export TSAN_OPTIONS="suppressions=$root/tests/tsan.supp ignore_noninstrumented_modules=1 halt_on_error=1 second_deadlock_stack=1"
export QT_QPA_PLATFORM=offscreen
run() {
  local binary=$1 filter=$2
  echo "tsan: $binary --gtest_filter=$filter"
  (cd "$build" && "$build/bin/$binary" --gtest_filter="$filter" --gtest_brief=1)
}
run shell_tests 'WalkChangeRecords*:*FileWatcherTest.*:WatcherStressTest.*:RecoveryTest.*'
run core_tests 'TimerTableTest.*:FormFillTest.PdfiumTimers*'
run control_tests 'TimerServiceTest.*'
echo "tsan: no data race reported"
