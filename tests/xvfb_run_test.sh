#!/usr/bin/env bash
# A whole run of the real program on a private X server, driven by real
# input: the title screen and its story, はじめる, a drag and a dive, the
# three voice buttons, the help screen and back, 帰る. The program must
# end by itself with status 0; in the sanitized build that also means no
# error and no leak of ours was found on the way.
# Usage: tests/xvfb_run_test.sh PROGRAM
set -euo pipefail
program=$1
work=$(mktemp -d)
cleanup() {
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; cat "$work/program.log"; exit 1; }

source "$(dirname "$0")/program_on_x.sh"
start_private_x "$work" || { echo "SKIP: Xvfb did not start"; exit 77; }


SDL_AUDIODRIVER=dummy HOME="$work" XDG_CACHE_HOME="$work/cache" "$program" > "$work/program.log" 2>&1 &
pid=$!
title=$(window_named " ") || fail "no title screen"
no_window_named ポロネラ || fail "the title screen's first tick did not hide the scene window"
click "$title" 188 534                     # はじめる
scene=$(window_named ポロネラ) || fail "no scene window after はじめる"
xdotool mousemove --window "$scene" 300 420 mousedown 1
for x in 280 250 220 190 160; do xdotool mousemove --window "$scene" "$x" 430; sleep 0.1; done
xdotool mouseup 1
xdotool mousemove --window "$scene" 160 430 mousedown 3
sleep 1                                    # a dive held for a second
xdotool mouseup 3
click "$scene" 49 536                      # 笑う
click "$scene" 150 536                     # 海辺の声
click "$scene" 252 536                     # 注意
click "$scene" 354 536                     # ぼく
help=$(window_named " ") || fail "no help screen after ぼく"
click "$help" 451 526                      # もどる
scene=$(window_named ポロネラ) || fail "no scene window after もどる"
click "$scene" 455 536                     # 帰る
for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$pid" 2>/dev/null && fail "the program did not end after 帰る"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "a whole run on X, from the title screen to 帰る: status 0"
