#!/usr/bin/env bash
# Runs a test binary on a desktop of its own, as a user would have one:
#   openbox   a private Xvfb display managed by openbox
#   bare      a private Xvfb display without a window manager
#   weston    a headless Weston compositor (Wayland)
# The binary learns which one from PORONERA_DESKTOP. Where the desktop
# cannot start on this machine, the test says so and skips (status 77).
#
# Usage: tests/desktop_test.sh openbox|bare|weston BINARY [ARGS...]
set -euo pipefail
desktop=$1
shift

work=$(mktemp -d)
chmod 700 "$work"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
skip() { echo "SKIP: $*"; [ -s "$work/log" ] && cat "$work/log"; exit 77; }

# Waits up to ten seconds for a command to succeed while the process
# started last is still running.
await() {
  local what=$1
  shift
  for _ in $(seq 100); do
    "$@" > /dev/null 2>&1 && return 0
    kill -0 "${pids[-1]}" 2>/dev/null || skip "$what did not start"
    sleep 0.1
  done
  skip "$what did not come up"
}

start_x() {
  command -v Xvfb > /dev/null || skip "Xvfb is not installed"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3> "$work/display" > "$work/log" 2>&1 &
  pids+=($!)
  await Xvfb test -s "$work/display"
  export DISPLAY=":$(cat "$work/display")"
  export QT_QPA_PLATFORM=xcb
}

start_openbox() {
  command -v openbox > /dev/null || skip "openbox is not installed"
  local config=()
  [ -f /etc/xdg/openbox/rc.xml ] && config=(--config-file /etc/xdg/openbox/rc.xml)
  openbox --sm-disable "${config[@]}" > "$work/log" 2>&1 &
  pids+=($!)
  await openbox wmctrl -m
}

start_weston() {
  command -v weston > /dev/null || skip "weston is not installed"
  XDG_RUNTIME_DIR="$work" weston --backend=headless-backend.so --socket=poronera-desktop --idle-time=0 \
    > "$work/log" 2>&1 &
  pids+=($!)
  await weston test -S "$work/poronera-desktop"
  export WAYLAND_DISPLAY=poronera-desktop
  export QT_QPA_PLATFORM=wayland
}

# Everything started here keeps its files in the run's folder: openbox
# writes a log into the cache folder, and nothing is written into the
# user's home.
mkdir -p "$work/home"
export XDG_RUNTIME_DIR="$work" HOME="$work/home" XDG_CACHE_HOME="$work/home/.cache" \
  XDG_CONFIG_HOME="$work/home/.config" XDG_STATE_HOME="$work/home/.local/state"
case "$desktop" in
openbox) start_x; start_openbox ;;
bare) start_x ;;
weston) start_weston ;;
*) echo "usage: $0 openbox|bare|weston BINARY [ARGS...]" >&2; exit 2 ;;
esac

status=0
PORONERA_DESKTOP=$desktop "$@" || status=$?
exit "$status"
