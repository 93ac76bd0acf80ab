#!/usr/bin/env bash
# The sound's path to a real server, beside the floor a bare Qt window sets,
# on a private PulseAudio or PipeWire (with its PulseAudio service) with a
# null sink, started by tests/sound_server_test.sh:
#
#   wakeups  with the scene up and the music looping, for SECONDS: our
#            process's wakeups per second (each busy thread's too), the bare
#            window repainting 64 x 64 at 10 Hz over the same seconds, and
#            each server process's
#   dry      the times the server's queue of our sound ran dry over
#            DRY_SECONDS of the scene, as the program counts them (with
#            --beside-the-tests, while the test suite runs on both cores)
#   latency  the swim sound from the press to the sink's monitor
#            (swim_latency_bench)
#
# Usage: bench/audio_path.sh pulseaudio|pipewire [BUILD] [SECONDS] [DRY_SECONDS] [--beside-the-tests]
#        (build, 20, 60)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
kind=${1:?usage: $0 pulseaudio|pipewire [BUILD] [SECONDS] [DRY_SECONDS] [--beside-the-tests]}
build=$(cd "${2:-build}" && pwd)
seconds=${3:-20}
dry_seconds=${4:-60}
beside=${5:-}
if [ -z "${PORONERA_TEST_SERVER_PIDS:-}" ]; then
  exec "$here/../tests/sound_server_test.sh" "$kind" "$build" "$here/audio_path.sh" "$@"
fi
source "$here/../tests/program_on_x.sh"
run=$(mktemp -d)
cleanup() {
  for p in "${program:-}" "${floor:-}" "${load:-}"; do [ -n "$p" ] && kill "$p" 2>/dev/null; done
  wait 2>/dev/null || true
  rm -rf "$run"
}
trap cleanup EXIT
export HOME="$run" XDG_CACHE_HOME="$run/cache" QT_QPA_PLATFORM=xcb
unset SDL_AUDIODRIVER

# Voluntary context switches: each is the thread going to sleep and being
# woken again.
switches() { awk '/^voluntary_ctxt_switches/ {print $2}' "$1/status" 2>/dev/null || echo 0; }
process_switches() {
  local t sum=0
  for t in /proc/"$1"/task/*; do sum=$((sum + $(switches "$t"))); done
  echo "$sum"
}
# One line per thread: its id, its name, its switches.
thread_switches() {
  local t
  for t in /proc/"$1"/task/*; do echo "${t##*/} $(tr ' ' '_' < "$t/comm") $(switches "$t")"; done
}
per_second() { echo "scale=1; $1 / $seconds" | bc; }
ratio() { echo "scale=2; $1 / $2" | bc; }

echo "server: $(LC_ALL=C pactl info | sed -n 's/^Server Name: //p')"
servers=$(cat "$PORONERA_TEST_SERVER_PIDS")

"$build/repaint_floor" > /dev/null 2>&1 &
floor=$!
"$build/poronera" > "$run/program.log" 2>&1 &
program=$!
title=$(window_named " ")
sleep 3
click "$title" 188 534   # はじめる: the scene music
scene=$(window_named ポロネラ)
sleep 3

# --- wakeups -----------------------------------------------------------------
ours=$(process_switches "$program")
bare=$(process_switches "$floor")
thread_switches "$program" > "$run/threads.before"
declare -A server_before
for pid in $servers; do server_before[$pid]=$(process_switches "$pid"); done
sleep "$seconds"
ours=$(per_second $(($(process_switches "$program") - ours)))
bare=$(per_second $(($(process_switches "$floor") - bare)))
thread_switches "$program" > "$run/threads.after"
echo "wakeups per second over $seconds s, the scene up and the music looping:" \
  "ours $ours, the bare window $bare: $(ratio "$ours" "$bare")x (goal at most 1.5x)"
join "$run/threads.before" "$run/threads.after" | while read -r _ name before _ after; do
  rate=$(per_second $((after - before)))
  if [ "$(echo "$rate >= 1" | bc)" -eq 1 ]; then echo "  our thread $name: $rate"; fi
done
total=0
for pid in $servers; do
  rate=$(per_second $(($(process_switches "$pid") - server_before[$pid])))
  total=$(echo "$total + $rate" | bc)
  echo "  server process $(cat "/proc/$pid/comm"): $rate"
done
echo "  the server's processes together: $total (goal at most 150)"

# --- dry -------------------------------------------------------------------
if [ "$beside" = --beside-the-tests ]; then
  (cd "$build" && exec ctest -j2 -E '^(pulse|pipewire)$' > "$run/tests.log" 2>&1) &
  load=$!
fi
sleep "$dry_seconds"
if [ -n "${load:-}" ]; then
  kill -- "$load" 2>/dev/null || true
  pkill -P "$load" 2>/dev/null || true
  load=""
fi
kill -TERM "$program"
wait "$program" || true
program=""
dry=$(sed -n 's/.*ran dry \([0-9]*\) times.*/\1/p' "$run/program.log")
echo "the server's queue of our sound ran dry ${dry:-0} times in $dry_seconds s of the scene" \
  "${beside:+(the test suite running beside it)}"

# --- latency -----------------------------------------------------------------
kill "$floor" 2>/dev/null || true
"$build/bench/swim_latency_bench" 2>&1 | grep -E '^swim sound|FAILED|Failure' || true
