#!/usr/bin/env bash
# The program under Wayland: a headless Weston compositor, where windows
# cannot place themselves and activation may be withheld. The start-up
# timer program runs the real start-up and exits once the title screen is
# on screen; it must get there.
set -euo pipefail
build=$(cd "$1" && pwd)
runtime=$(mktemp -d)
chmod 700 "$runtime"
log="$runtime/weston.log"
cleanup() { [ -n "${weston:-}" ] && kill "$weston" 2>/dev/null; wait 2>/dev/null; rm -rf "$runtime"; }
trap cleanup EXIT

XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --socket=poronera-test --idle-time=0 \
  > "$log" 2>&1 &
weston=$!
for _ in $(seq 100); do
  [ -S "$runtime/poronera-test" ] && break
  # A compositor that cannot start here says nothing about the program.
  kill -0 "$weston" 2>/dev/null || { cat "$log"; echo "SKIP: weston did not start"; exit 77; }
  sleep 0.1
done
[ -S "$runtime/poronera-test" ] || { cat "$log"; echo "SKIP: weston made no socket"; exit 77; }

# A home of its own: nothing is written into the user's.
out=$(HOME="$runtime" XDG_CACHE_HOME="$runtime/cache" XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=poronera-test QT_QPA_PLATFORM=wayland SDL_AUDIODRIVER=dummy \
  timeout 30 "$build/startup_bench" 2>&1) || { echo "$out"; echo "FAIL: no title screen under Wayland"; exit 1; }
echo "$out" | grep "title screen"
echo "$out" | grep -q "on wayland" || { echo "$out"; echo "FAIL: not on the Wayland platform"; exit 1; }
