#!/usr/bin/env bash
# Memory and disk with tunes of any length: the peak memory of whole runs
# of the program (title, story, はじめる, a drag, the voice buttons, the help
# screen) with our tunes and with a scene tune of 30 minutes, each the first
# time (the tunes are rendered) and again (they are kept); then the size of
# the tune cache folder as the scene tune is swapped for another three
# times (tunes of 5 minutes). On a private Xvfb display, SDL's dummy
# output, a home of the run's own.
# Usage: bench/long_tunes.sh [build folder]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
run=$(mktemp -d)
cleanup() {
  [ -n "${program:-}" ] && kill "$program" 2>/dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null || true
  rm -rf "$run"
}
trap cleanup EXIT
source "$(dirname "$0")/../tests/program_on_x.sh"
start_private_x "$run"
export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy HOME="$run/home" XDG_CACHE_HOME="$run/cache"

# A MIDI file of $2 minutes: a piano note every two seconds, from a tune
# of its own for each $3.
tune() {
  python3 - "$1" "$2" "${3:-0}" <<'PY'
import struct, sys
path, minutes, which = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
track = bytearray(b"\x00\xff\x51\x03" + (2000000).to_bytes(3, "big") + b"\x00\xc0\x00")
for i in range(minutes * 30):
    key = 48 + (i * (7 + which)) % 24
    track += bytes([0x00, 0x90, key, 90]) + bytes([0x83, 0x60, 0x80, key, 0])
track += b"\x00\xff\x2f\x00"
with open(path, "wb") as f:
    f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480) + b"MTrk" + struct.pack(">I", len(track)) + track)
PY
}

# The program in a folder of its own, with the scene tune $2 if given.
program_folder() {
  mkdir -p "$1"
  cp "$build/poronera" "$build/aug02.mid" "$build/aug01.mid" "$build/oyogu.wav" "$build"/warai?.wav "$1/"
  [ -z "${2:-}" ] || cp "$2" "$1/aug01.mid"
}

# A whole run of the program in folder $1; the peak memory in MB goes to
# $peak. With $2, the run goes on until the scene tune is kept.
whole_run() {
  "$1/poronera" > "$run/program.log" 2>&1 &
  program=$!
  title=$(window_named " ")
  sleep 3                              # the title music and a line of the story
  click "$title" 188 534               # はじめる: the scene music
  scene=$(window_named ポロネラ)
  xdotool mousemove --window "$scene" 200 450 mousedown 1
  for i in $(seq 20); do xdotool mousemove --window "$scene" $((100 + i * 15)) 420; sleep 0.1; done
  xdotool mouseup 1
  voice_clips_and_help "$scene"
  sleep 3
  if [ -n "${2:-}" ]; then
    for _ in $(seq 600); do
      ls "$XDG_CACHE_HOME/poronera/" | grep -q '\.part$' || break
      sleep 0.5
    done
  fi
  peak=$(awk '/VmHWM/ {printf "%.1f", $2 / 1024}' "/proc/$program/status")
  kill "$program"
  wait "$program" 2> /dev/null || true
  program=""
}
cache_mb() { du -sm "$XDG_CACHE_HOME/poronera" | cut -f1; }

program_folder "$run/ours"
whole_run "$run/ours" wait
first=$peak
whole_run "$run/ours"
echo "our tunes: peak memory over a whole run $first MB the first time (rendered), $peak MB once kept;" \
  "the cache folder $(cache_mb) MB"

rm -rf "$XDG_CACHE_HOME"
tune "$run/long.mid" 30
program_folder "$run/long" "$run/long.mid"
start=$SECONDS
whole_run "$run/long" wait
first=$peak
echo "a scene tune of 30 minutes: kept $((SECONDS - start)) s after the start of the first run"
whole_run "$run/long"
echo "a scene tune of 30 minutes: peak memory over a whole run $first MB the first time, $peak MB once kept;" \
  "the cache folder $(cache_mb) MB"

rm -rf "$XDG_CACHE_HOME"
for n in 1 2 3 4; do
  tune "$run/swap$n.mid" 5 "$n"
  program_folder "$run/swap$n" "$run/swap$n.mid"
  whole_run "$run/swap$n" wait
  echo "scene tune $n of 5 minutes kept: the cache folder $(cache_mb) MB ($(ls "$XDG_CACHE_HOME/poronera" | tr '\n' ' '))"
done
