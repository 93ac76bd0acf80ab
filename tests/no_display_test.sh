#!/usr/bin/env bash
# Started where it can open no window (no display at all, a display nobody
# answers, a window system that will not start), the program says what is
# missing in one line and ends with status 1: no abort, no core file.
# Usage: tests/no_display_test.sh PROGRAM
set -euo pipefail
program=$1
failed=0

free_display=""
for n in $(seq 190 199); do
  [ -e "/tmp/.X11-unix/X$n" ] || { free_display=":$n"; break; }
done

try() {
  local out status=0
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" HOME=/nonexistent XDG_CACHE_HOME=/nonexistent/.cache \
    timeout 30 "$program" 2>&1 > /dev/null) || status=$?
  if [ "$status" -ne 1 ] || [ "$(wc -l <<<"$out")" -ne 1 ] || ! grep -q "^poronera: cannot open its windows" <<<"$out"; then
    echo "FAIL with $*: status $status, said:"
    echo "$out"
    failed=1
  else
    echo "with ${*:-nothing set}: status 1, \"$out\""
  fi
}

try
try DISPLAY="$free_display"
try XDG_RUNTIME_DIR=/nonexistent WAYLAND_DISPLAY=nowhere QT_QPA_PLATFORM=wayland
try QT_QPA_PLATFORM=no-such-window-system
exit "$failed"
