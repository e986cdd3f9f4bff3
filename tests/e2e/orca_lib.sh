# shellcheck shell=bash
# Sourced by tests/e2e/test_orca_speech.sh and bench/viewer.sh: Orca, the screen reader, started
# with preferences of its own and stopped for good. Needs nothing from e2e_lib.sh.

ORCA_PID=

# Starts Orca through env(1) with the variables ENV..., so that ORCA_PID is Orca itself; PREFS
# (made here) holds its preferences, LOG its debug log, written line by line so that what it
# speaks can be read as it goes, OUT its output. Fails unless its settings are loaded within
# SECONDS.
start_orca() { # prefs log out seconds env...
  local prefs=$1 log=$2 out=$3 seconds=$4
  shift 4
  mkdir -p "$prefs"
  printf '%s\n' 'import orca.debug' \
    'orca.debug.debugFile and orca.debug.debugFile.reconfigure(line_buffering=True)' \
    >"$prefs/orca-customizations.py"
  : >"$log"
  env "$@" orca --debug-file "$log" -u "$prefs" >"$out" 2>&1 &
  ORCA_PID=$!
  for _ in $(seq $((seconds * 10))); do
    grep -q 'ORCA: User Settings Loaded' "$log" && return 0
    sleep 0.1
  done
  return 1
}

# Orca may take its time over a polite end; it must be gone, since a second one refuses to
# start while any Orca of the user runs.
stop_orca() {
  [[ -n $ORCA_PID ]] || return 0
  kill "$ORCA_PID" 2>/dev/null || true
  for _ in $(seq 100); do kill -0 "$ORCA_PID" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$ORCA_PID" 2>/dev/null || true
  wait "$ORCA_PID" 2>/dev/null || true
  ORCA_PID=
}
