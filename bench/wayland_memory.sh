#!/usr/bin/env bash
# Start-up and peak memory under Wayland beside X: the program's start to
# the title screen visible (startup_bench) and a bare Qt window's
# (minimal_window), each run RUNS times alternating, on a private Xvfb
# display with openbox, under a headless Weston and under a headless mutter
# (GNOME's compositor); under the two compositors also the program with
# Qt's own title bars, which Qt 6.4 (Debian 12) draws only through its GL
# client-buffer integration, loading the GL driver, and Qt 6.8 (Debian 13)
# draws without. Prints medians: start-up,
# peak resident memory at the title screen, shared libraries loaded; the
# title tune is kept by an earlier run.
#
# Usage: bench/wayland_memory.sh [BUILD] [RUNS]   (build, 10)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-10}
work=$(mktemp -d)
chmod 700 "$work"
pids=()
cleanup() {
  for pid in "${pids[@]}" "${xvfb:-}" "${openbox:-}"; do [ -n "$pid" ] && kill "$pid" 2> /dev/null; done
  wait 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

here=$(dirname "$0")
source "$here/../tests/program_on_x.sh"
source "$here/../tests/wayland_compositors.sh"

median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }

# Runs "$@" (a start-up timer) RUNS times in the environment set, and
# prints the medians of its figures.
measure() {
  local label=$1 out
  shift
  : > "$work/figures"
  for _ in $(seq "$runs"); do
    out=$("$@" 2>&1) || { echo "$out" | tail -3; echo "$label: did not reach the screen"; return 0; }
    echo "$out" | sed -n 's/.*visible \([0-9.]*\) ms.*peak RSS \([0-9.]*\) MB, shared libraries \([0-9]*\).*/\1 \2 \3/p' \
      >> "$work/figures"
  done
  printf '  %-44s start %6.1f ms   peak RSS %5.1f MB   libraries %3s\n' "$label" \
    "$(cut -d' ' -f1 "$work/figures" | median)" "$(cut -d' ' -f2 "$work/figures" | median)" \
    "$(cut -d' ' -f3 "$work/figures" | median)"
}

# Both programs with a home of their own, the title tune already kept (a
# run of the program first renders it), SDL's silent output.
export HOME="$work/home" XDG_CACHE_HOME="$work/home/.cache" SDL_AUDIODRIVER=dummy

echo "X11 (Xvfb, openbox):"
start_private_x "$work"
openbox > /dev/null 2>&1 &
openbox=$!
# The title tune kept first, as after any earlier run of the program.
QT_QPA_PLATFORM=xcb "$build/poronera" > /dev/null 2>&1 &
program=$!
for _ in $(seq 1200); do
  ls "$XDG_CACHE_HOME/poronera/"*.tune > /dev/null 2>&1 && break
  sleep 0.05
done
kill "$program"
wait "$program" || true
measure "the program" env QT_QPA_PLATFORM=xcb "$build/startup_bench"
measure "a bare Qt window" env QT_QPA_PLATFORM=xcb "$build/minimal_window"

for compositor in weston mutter; do
  runtime="$work/$compositor"
  mkdir -m 700 "$runtime"
  echo "$compositor (headless Wayland):"
  command -v "$compositor" > /dev/null || { echo "  not installed"; continue; }
  "start_$compositor" "$runtime" > /dev/null || { echo "  did not start"; continue; }
  wayland=(env XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-test QT_QPA_PLATFORM=wayland)
  measure "the program" "${wayland[@]}" "$build/startup_bench"
  measure "the program with Qt's own title bars" "${wayland[@]}" QT_WAYLAND_DISABLE_WINDOWDECORATION=0 \
    "$build/startup_bench"
  measure "a bare Qt window" "${wayland[@]}" "$build/minimal_window"
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  pids=()
done
