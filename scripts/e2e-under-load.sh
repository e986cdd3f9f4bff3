#!/usr/bin/env bash
# Runs the end-to-end tests N times (default 5) while two CPU-bound processes run beside them,
# as on a busy two-core machine, and prints every failure with its output. Not part of the test
# command. Usage: scripts/e2e-under-load.sh [N] [BUILD_DIR]   (after a build, e.g. scripts/test.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
build=${2:-$root/build}
[ -x "$build/bin/corvane" ] || { echo "e2e-under-load: no build in $build" >&2; exit 2; }

log=$(mktemp -d /tmp/corvane-load.XXXXXX)
load=()
stop_load() {
  [ ${#load[@]} -eq 0 ] || kill "${load[@]}" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap stop_load EXIT
for _ in 1 2; do
  bash -c 'while :; do :; done' &
  load+=($!)
done

failed_runs=0
for run in $(seq 1 "$runs"); do
  status=0
  ctest --test-dir "$build" -L e2e --timeout 900 \
    --output-on-failure >"$log/run$run.log" 2>&1 || status=$?
  summary=$(grep -E 'tests passed|tests failed' "$log/run$run.log" || true)
  echo "run $run: ${summary:-no summary (status $status)}"
  if [ $status -ne 0 ]; then
    failed_runs=$((failed_runs + 1))
    grep -E '^\s+[0-9]+ - ' "$log/run$run.log" || true
    grep -E '^FAIL' "$log/run$run.log" || true
  fi
done
echo "e2e-under-load: $failed_runs of $runs runs failed; logs in $log"
[ $failed_runs -eq 0 ]
