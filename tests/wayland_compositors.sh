# Shell helpers that start a headless Wayland compositor of a script's own
# (sourced, not run): Weston, or GNOME's mutter with a private session bus.
# Each takes a runtime folder (mode 700) for its socket `wayland-test` and
# its files, adds the processes it starts to the array `pids`, and fails
# (printing the compositor's log) when the compositor cannot start here.
# Programs then reach it with XDG_RUNTIME_DIR=<folder> WAYLAND_DISPLAY=wayland-test.

wait_for_wayland_socket() {
  local runtime=$1 pid=$2
  for _ in $(seq 300); do
    [ -S "$runtime/wayland-test" ] && return 0
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
  done
  cat "$runtime/compositor.log"
  return 1
}

start_weston() {
  local runtime=$1
  XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --socket=wayland-test --idle-time=0 \
    > "$runtime/compositor.log" 2>&1 &
  pids+=($!)
  wait_for_wayland_socket "$runtime" $!
}

# mutter wants a session bus: a private one, beside it.
start_mutter() {
  local runtime=$1 bus
  bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=2 2> "$runtime/bus.pid" \
    --address="unix:path=$runtime/bus") || return 1
  pids+=("$(cat "$runtime/bus.pid")")
  DBUS_SESSION_BUS_ADDRESS=$bus XDG_RUNTIME_DIR="$runtime" HOME="$runtime" XDG_CONFIG_HOME="$runtime/config" \
    XDG_CACHE_HOME="$runtime/cache" XDG_DATA_HOME="$runtime/data" \
    mutter --headless --virtual-monitor 1024x768 --wayland --no-x11 --wayland-display=wayland-test \
    > "$runtime/compositor.log" 2>&1 &
  pids+=($!)
  wait_for_wayland_socket "$runtime" $!
}
