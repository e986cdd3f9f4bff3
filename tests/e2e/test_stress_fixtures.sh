#!/usr/bin/env bash
# The stress run (stress.sh) over the committed fixtures.
CORVANE_BIN=$1 exec bash "$(dirname "$0")/stress.sh" "$2"
