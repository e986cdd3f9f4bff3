# shellcheck shell=bash disable=SC2034  # x_pid, wm_pid, session_env: for the sourcing script
# Sourced by bench/viewer.sh and bench/startup.sh: a private X server with a window manager, and
# for each run a new home and session bus, so that nothing is remembered from run to run.

# Starts Xvfb (1280x1024) and openbox, logging into WORK; sets DISPLAY, x_pid and wm_pid.
start_x_session() { # work
  local work=$1
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -br -nolisten tcp 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
  x_pid=$!
  for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
  DISPLAY=:$(tr -d '[:space:]' <"$work/display")
  export DISPLAY
  mkdir -p "$work/wm"
  HOME="$work/wm" openbox >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
}

# An empty HOME (made anew) with its own session bus; sets session_env (the variables a program
# run in it needs, the bus's address included) and session_bus_pid.
start_run_session() { # home
  local home=$1
  rm -rf "$home"
  mkdir -p "$home/run"
  chmod 700 "$home/run"
  session_env=(HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache"
    XDG_DATA_HOME="$home/.local/share" XDG_STATE_HOME="$home/.local/state"
    XDG_RUNTIME_DIR="$home/run")
  env "${session_env[@]}" dbus-daemon --session --fork --print-address=1 --print-pid=1 \
    >"$home/bus"
  session_bus_pid=$(sed -n 2p "$home/bus")
  session_env+=(DBUS_SESSION_BUS_ADDRESS="$(sed -n 1p "$home/bus")")
}

# Ends the run's bus and the services it started (they outlive the viewer otherwise).
end_run_session() {
  local pid
  for pid in $(ps -o pid= --ppid "$session_bus_pid" 2>/dev/null || true); do
    kill "$pid" 2>/dev/null || true
  done
  kill "$session_bus_pid" 2>/dev/null || true
}
