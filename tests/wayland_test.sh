#!/usr/bin/env bash
# The program under Wayland, in headless compositors: Weston, and GNOME's
# mutter where it is installed. Neither draws title bars, windows cannot
# place themselves and activation may be withheld. Under each:
# - the start-up timer program runs the real start-up and must reach the
#   title screen, its windows drawing their own title bars;
# - the program itself, once its title screen is up, must have loaded no
#   GL driver: it draws on the CPU, and Qt's GL client-buffer integration
#   (Qt 6.4's, for its own title bars) would add some 56 MB for nothing.
#   SIGTERM then ends it with status 0.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
chmod 700 "$work"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  wait 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL ($compositor): $*"; exit 1; }

source "$(dirname "$0")/wayland_compositors.sh"

# The program's environment: a home of its own, so nothing is written into
# the user's; Qt's Wayland platform; SDL's silent output. Run in a subshell
# (command substitution, background), which it becomes.
in_compositor() {
  local runtime=$1
  shift
  exec env HOME="$runtime/home" XDG_CACHE_HOME="$runtime/home/.cache" XDG_RUNTIME_DIR="$runtime" \
    WAYLAND_DISPLAY=wayland-test QT_QPA_PLATFORM=wayland SDL_AUDIODRIVER=dummy "$@"
}

check_startup() {
  local runtime=$1 out
  out=$(in_compositor "$runtime" timeout 30 "$build/startup_bench" 2>&1) \
    || { echo "$out"; fail "no title screen under Wayland"; }
  echo "$out" | grep "title screen"
  echo "$out" | grep -q "on wayland" || { echo "$out"; fail "not on the Wayland platform"; }
  echo "$out" | grep -q "title bars: drawn by the program" \
    || { echo "$out"; fail "the windows do not draw their title bars where the compositor draws none"; }
}

# What a GL driver brings: libglvnd's vendor libraries (libEGL_mesa,
# libGLX_mesa), Mesa's drivers, Qt's GL module and its Wayland EGL
# integration. (libglvnd's dispatch libraries are linked by Qt's GUI
# module and load everywhere; they hold no driver.)
check_no_gl_driver() {
  local runtime=$1 pid status=0 drivers
  rm -rf "$runtime/home"
  in_compositor "$runtime" timeout -s KILL 120 "$build/poronera" > "$runtime/program.log" 2>&1 &
  pid=$!
  # Until the title music is kept: the title screen has been shown.
  for _ in $(seq 1200); do
    kill -0 "$pid" 2> /dev/null || break
    ls "$runtime/home/.cache/poronera/"*.tune > /dev/null 2>&1 && break
    sleep 0.05
  done
  local program
  program=$(pgrep -P "$pid" -x poronera) || { cat "$runtime/program.log"; fail "the program ended early"; }
  drivers=$(grep -oE '/[^ ]*(libEGL_|libGLX_|_dri\.so|libgallium|libQt6OpenGL|EglClientHwIntegration)[^ ]*' \
    "/proc/$program/maps" | sort -u || true)
  echo "peak memory with the title screen up: $(grep VmHWM "/proc/$program/status" | tr -s ' \t' ' ')"
  kill -TERM "$program"
  wait "$pid" || status=$?
  [ -z "$drivers" ] || fail "a GL driver was loaded: $drivers"
  [ "$status" -eq 0 ] || { cat "$runtime/program.log"; fail "the program did not end with status 0 on SIGTERM ($status)"; }
  echo "$compositor: no GL driver loaded"
}

ran=()
for compositor in weston mutter; do
  command -v "$compositor" > /dev/null || { echo "SKIP ($compositor): not installed"; continue; }
  runtime="$work/$compositor"
  mkdir -m 700 "$runtime"
  "start_$compositor" "$runtime" || { echo "SKIP ($compositor): the compositor did not start"; continue; }
  check_startup "$runtime"
  check_no_gl_driver "$runtime"
  ran+=("$compositor")
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  pids=()
done
[ ${#ran[@]} -gt 0 ] || { echo "SKIP: no Wayland compositor could start here"; exit 77; }
echo "PASS: ${ran[*]}"
