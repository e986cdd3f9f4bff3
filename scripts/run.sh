#!/usr/bin/env bash
# Sets up a fresh machine, builds the viewer and starts it with the given arguments
# (scripts/run.sh --page 5 manual.pdf).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j "$(nproc)" --target corvane corvane-pdf
exec "$root/build/bin/corvane" "$@"
