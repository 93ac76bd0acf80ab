#!/usr/bin/env bash
# Starts the program as a user would, on a private Xvfb display, waits until
# the title screen is the only window of the program on screen (no error
# box beside it: its sounds were found), checks that the libraries it loads
# at run time (SDL for the sound output, FluidSynth for the title music,
# which a first run renders) were loaded, photographs the screen, presses
# "やめる" and expects the program to end with status 0. The program gets a
# home of its own, so it is always a first run and the user's home is not
# written.
#
# Usage: scripts/title-screen-smoke.sh SCREENSHOT.png COMMAND [ARGS...]
set -euo pipefail
shot=$1
shift

work=$(mktemp -d)
cleanup() {
  [ -n "${program:-}" ] && kill "$program" 2>/dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$work/program.log" ] && cat "$work/program.log" >&2; exit 1; }

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3> "$work/display" 2> "$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(cat "$work/display")"

mkdir -p "$work/home"
HOME="$work/home" XDG_CACHE_HOME="$work/home/.cache" "$@" > "$work/program.log" 2>&1 &
program=$!

# The program's visible windows, as "id name" lines.
visible_windows() {
  local id
  for id in $(xdotool search --onlyvisible --classname poronera 2>/dev/null); do
    echo "$id $(xdotool getwindowname "$id")"
  done
}

# The title screen's caption is a single space; the scene window hides
# itself behind it at the title's first tick. Wait for that, then for the
# picture to hold for two seconds: an error box would come up within it.
title=""
for _ in $(seq 1200); do
  kill -0 "$program" 2>/dev/null || fail "the program ended before its title screen came up"
  windows=$(visible_windows)
  if [ "$(wc -l <<<"$windows")" -eq 1 ] && [ "${windows#* }" = " " ]; then
    title=${windows%% *}
    break
  fi
  sleep 0.1
done
[ -n "$title" ] || fail "no title screen after two minutes; windows: $(visible_windows)"
sleep 2
windows=$(visible_windows)
[ "$windows" = "$title  " ] || fail "beside the title screen: $windows"

# The libraries the package's dependencies must bring, loaded at run time
# where ldd does not see them.
pid=$(pgrep -n -x poronera) || fail "no process named poronera"
for library in libSDL2-2.0.so.0 libfluidsynth.so.3; do
  grep -q "/$library" "/proc/$pid/maps" || fail "$library was not loaded"
done
if grep -F "cannot be loaded" "$work/program.log"; then
  fail "a library cannot be loaded"
fi
echo "SDL and FluidSynth loaded"

import -window root "$shot"
echo "title screen up; screenshot in $shot"

# "やめる" sits at (260, 512) to (389, 557) in the title screen.
xdotool mousemove --window "$title" 324 534 click 1
status=0
for _ in $(seq 50); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
kill -0 "$program" 2>/dev/null && fail "the program did not end within 5 s of やめる"
wait "$program" || status=$?
program=""
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "やめる ended the program with status 0"
