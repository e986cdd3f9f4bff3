#!/usr/bin/env bash
# The stress run (stress.sh) over the committed fixtures. Twice through, so that growth is
# judged against a program whose one-time caches are full; once under a sanitizer, where
# resident memory is not judged.
rounds=2
if grep -qaE '__(asan|tsan)_init' "$1/corvane"; then rounds=1; fi
CORVANE_BIN=$1 STRESS_ROUNDS=${STRESS_ROUNDS:-$rounds} exec bash "$(dirname "$0")/stress.sh" "$2"
