#!/usr/bin/env bash
# Whole-process CPU of the program over 30 s with the scene up, the music
# looping and the pointer dragging the swimmer around, under Xvfb.
# Usage: bench/cpu_under_xvfb.sh [build folder] [seconds]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
seconds=${2:-30}
display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -noreset > /dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
home=$(mktemp -d)
cleanup() { kill "${program:-}" "$xvfb" 2>/dev/null || true; rm -rf "$home"; }
trap cleanup EXIT
for _ in $(seq 50); do xdotool getmouselocation > /dev/null 2>&1 && break; sleep 0.1; done

# A home of its own, so that nothing is written into the user's.
HOME="$home" XDG_CACHE_HOME="$home/.cache" "$build/poronera" 2> /dev/null &
program=$!
sleep 2
# The windows are centred on the 1024 x 768 screen: the scene's top-left
# corner is at (256, 103); "はじめる" is at (124, 512) to (253, 557) in it.
xdotool mousemove 444 637 click 1
sleep 2  # the scene music is rendered once, in its first second

ticks() { awk '{print $14 + $15}' "/proc/$program/stat"; }
start=$(ticks)
xdotool mousemove 456 523 mousedown 1
end=$((SECONDS + seconds))
i=0
while [ $SECONDS -lt $end ]; do
  i=$((i + 1))
  x=$((276 + (i * 37) % 470))
  y=$((480 + (i * 13) % 120))
  xdotool mousemove $x $y
  sleep 0.05
done
xdotool mouseup 1
used=$(( $(ticks) - start ))
hz=$(getconf CLK_TCK)
echo "process CPU over $seconds s (scene up, music looping, pointer dragging): $(echo "scale=2; 100 * $used / ($hz * $seconds)" | bc) % of one core"
