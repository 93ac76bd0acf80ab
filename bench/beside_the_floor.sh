#!/usr/bin/env bash
# The program's start-up, memory and CPU beside the floor a bare Qt window
# sets, measured in one run on a private Xvfb display with a private
# PulseAudio server (a null sink), so that the sound takes its real path:
#
#   start    start to the title screen visible (startup_bench) against a bare
#            window (minimal_window), alternating pairs; shared libraries
#            loaded and peak memory at that moment
#   memory   peak memory over a whole run (title, story, scene, both tunes
#            played and switched, drag, the voice buttons, help) against the
#            bare window's: the first run, which renders the tunes, and a
#            second, which reads them from where the first kept them
#   cpu      whole-process CPU with the scene up and the music looping, idle
#            and while dragging, against a bare window repainting 64 x 64 ten
#            times a second (repaint_floor) over the same seconds; the audio
#            thread's own share
#
# Usage: bench/beside_the_floor.sh [BUILD] [PAIRS] [SECONDS]   (build, 20, 20)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
pairs=${2:-20}
seconds=${3:-20}
run=$(mktemp -d)
chmod 700 "$run"
cleanup() {
  for p in "${program:-}" "${floor:-}" "${pulse:-}" "${xvfb:-}"; do [ -n "$p" ] && kill "$p" 2>/dev/null; done
  wait 2>/dev/null || true
  rm -rf "$run"
}
trap cleanup EXIT

source "$(dirname "$0")/../tests/program_on_x.sh"
start_private_x "$run"
export QT_QPA_PLATFORM=xcb
HOME="$run" XDG_RUNTIME_DIR="$run" pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
  --load="module-native-protocol-unix socket=$run/native auth-anonymous=1" \
  --load="module-null-sink sink_name=bench rate=44100" > /dev/null 2>&1 &
pulse=$!
export PULSE_SERVER="unix:$run/native"
# The program keeps its rendered tunes in a cache folder of the run's own,
# empty at first.
export HOME="$run" XDG_CACHE_HOME="$run/cache"
for _ in $(seq 100); do pactl info > /dev/null 2>&1 && break; sleep 0.05; done

median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
ratio() { if [ "$(echo "$2 == 0" | bc)" -eq 1 ]; then echo "n/a "; else echo "scale=2; $1 / $2" | bc; fi; }

# --- start ---------------------------------------------------------------
# Alternating pairs; $1 says which start this is.
start_pairs() {
  : > "$run/ours.log"
  : > "$run/bare.log"
  for _ in $(seq "$pairs"); do
    (cd "$build" && ./startup_bench) >> "$run/ours.log" 2>&1
    (cd "$build" && ./minimal_window) >> "$run/bare.log" 2>&1
  done
  grep -oE 'visible [0-9.]+' "$run/ours.log" | cut -d' ' -f2 > "$run/ours"
  grep -oE 'visible [0-9.]+' "$run/bare.log" | cut -d' ' -f2 > "$run/bare"
  local ours bare libs_ours libs_bare rss_ours
  ours=$(median < "$run/ours")
  bare=$(median < "$run/bare")
  echo "start to the window visible ($1), median of $pairs pairs: ours $ours ms, a bare Qt window $bare ms:" \
    "$(ratio "$ours" "$bare")x (goal at most 1.3x)"
  echo "  ours $(sort -n "$run/ours" | head -1)-$(sort -n "$run/ours" | tail -1) ms," \
    "bare $(sort -n "$run/bare" | head -1)-$(sort -n "$run/bare" | tail -1) ms"
  libs_ours=$(grep -oE 'libraries [0-9]+' "$run/ours.log" | tail -1 | cut -d' ' -f2)
  libs_bare=$(grep -oE 'libraries [0-9]+' "$run/bare.log" | tail -1 | cut -d' ' -f2)
  rss_ours=$(grep -oE 'peak RSS [0-9.]+' "$run/ours.log" | cut -d' ' -f3 | median)
  rss_bare=$(grep -oE 'peak RSS [0-9.]+' "$run/bare.log" | cut -d' ' -f3 | median)
  echo "  shared libraries loaded at that moment: ours $libs_ours, bare $libs_bare;" \
    "peak memory then: ours $rss_ours MB, bare $rss_bare MB"
}
start_pairs "no tune kept yet: the title tune is rendered"

# --- the program, driven ---------------------------------------------------
# CPU time in nanoseconds, summed over the process's threads whose name
# starts with $2 (all of them when it is empty): the scheduler's own count,
# finer than the clock ticks of /proc/PID/stat.
cpu_ns() {
  local t sum=0
  for t in /proc/"$1"/task/*; do
    case "$(cat "$t/comm" 2>/dev/null)" in "${2:-}"*) sum=$((sum + $(cut -d' ' -f1 "$t/schedstat" 2>/dev/null || echo 0))) ;; esac
  done
  echo "$sum"
}
percent() { echo "scale=3; 100 * $1 / ($seconds * 1000000000)" | bc; }
# How often the process's threads (those whose name starts with $2) went to
# sleep and were woken: a count that a busy host does not inflate, unlike
# the CPU time.
wakeups() {
  local t sum=0
  for t in /proc/"$1"/task/*; do
    case "$(cat "$t/comm" 2>/dev/null)" in
    "${2:-}"*) sum=$((sum + $(awk '/^voluntary_ctxt_switches/ {print $2}' "$t/status" 2>/dev/null || echo 0))) ;;
    esac
  done
  echo "$sum"
}
per_second() { echo "scale=1; $1 / $seconds" | bc; }

# The floor runs beside the program and is measured over the same seconds:
# the load of the machine (and of the host under a virtual one) comes and
# goes, and both see the same.
"$build/repaint_floor" > /dev/null 2>&1 &
floor=$!
start_program() {
  "$build/poronera" > "$run/program.log" 2>&1 &
  program=$!
  title=$(window_named " ")
  sleep 5                              # the title music and two lines of the story
  click "$title" 188 534               # はじめる: the scene music
  scene=$(window_named ポロネラ)
  sleep 3
}
# The rest of a whole run; its peak memory in MB goes to $peak_mb.
end_program() {
  voice_clips_and_help "$scene"
  peak_mb=$(awk '/VmHWM/ {print $2 / 1024}' "/proc/$program/status")
  kill "$program"
  wait "$program" 2> /dev/null || true
  program=""
}
start_program

# Idle: the scene up, the music looping.
start=$(cpu_ns "$program")
audio_start=$(cpu_ns "$program" audio-stream)
floor_start=$(cpu_ns "$floor")
woken=$(wakeups "$program")
audio_woken=$(wakeups "$program" audio-stream)
floor_woken=$(wakeups "$floor")
sleep "$seconds"
woken=$(per_second $(($(wakeups "$program") - woken)))
audio_woken=$(per_second $(($(wakeups "$program" audio-stream) - audio_woken)))
floor_woken=$(per_second $(($(wakeups "$floor") - floor_woken)))
idle=$(percent $(($(cpu_ns "$program") - start)))
audio=$(percent $(($(cpu_ns "$program" audio-stream) - audio_start)))
floor_idle=$(percent $(($(cpu_ns "$floor") - floor_start)))

# Dragging over window $1 for the measured seconds: the left button held,
# the pointer moved twenty times a second.
drag_over() {
  local i=0 end=$((SECONDS + seconds))
  xdotool mousemove --window "$1" 200 450 mousedown 1
  while [ $SECONDS -lt $end ]; do
    i=$((i + 1))
    xdotool mousemove --window "$1" $((20 + (i * 37) % 470)) $((380 + (i * 13) % 120))
    sleep 0.05
  done
  xdotool mouseup 1
}

# Dragging the swimmer around.
start=$(cpu_ns "$program")
floor_start=$(cpu_ns "$floor")
drag_over "$scene"
dragging=$(percent $(($(cpu_ns "$program") - start)))
floor_drag=$(percent $(($(cpu_ns "$floor") - floor_start)))
# The same drag over the bare window, which then handles the same pointer
# moves; the program, idle meanwhile, is measured too.
floor_window=$(xdotool search --onlyvisible --pid "$floor" | head -1)
start=$(cpu_ns "$program")
floor_start=$(cpu_ns "$floor")
drag_over "$floor_window"
idle_again=$(percent $(($(cpu_ns "$program") - start)))
floor_dragged=$(percent $(($(cpu_ns "$floor") - floor_start)))

end_program
peak=$peak_mb
kill "$floor"
floor=""
start_pairs "the tunes kept by the run before"
# A second whole run, with the tunes kept by the first.
start_program
xdotool mousemove --window "$scene" 200 450 mousedown 1 mousemove --window "$scene" 300 420 mouseup 1
end_program
kept_peak=$peak_mb

echo "peak memory over a whole run: ours $peak MB the first time (it renders the tunes)," \
  "$kept_peak MB once they are kept; a bare Qt window $rss_bare MB:" \
  "+$(echo "$peak - $rss_bare" | bc) MB, +$(echo "$kept_peak - $rss_bare" | bc) MB (goal at most +20 MB)"
echo "CPU over $seconds s with the scene up and the music looping: ours $idle %, a bare window repainting 64 x 64" \
  "at 10 Hz $floor_idle %: $(ratio "$idle" "$floor_idle")x (goal at most 1.2x)"
echo "  the same while dragging: ours $dragging %, the bare window meanwhile $floor_drag %:" \
  "$(ratio "$dragging" "$floor_drag")x (goal at most 1.5x)"
echo "  the bare window dragged over the same way: $floor_dragged % (ours, idle meanwhile, $idle_again %):" \
  "ours dragged $(ratio "$dragging" "$floor_dragged")x"
echo "  the audio thread alone: $audio % of a core (goal at most 0.3 %)"
echo "  wakeups per second meanwhile: ours $woken (the audio thread $audio_woken), the bare window $floor_woken"
