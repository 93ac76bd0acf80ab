# Shell helpers for the scripts that drive the real program on a private X
# display (sourced, not run).

# Starts Xvfb on a free display, sets DISPLAY, and puts the server's process
# in `xvfb`; fails when no server came up. $1: a folder for its files.
start_private_x() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3> "$1/display" 2> /dev/null &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$1/display" ] && break; sleep 0.1; done
  [ -s "$1/display" ] || return 1
  export DISPLAY=":$(cat "$1/display")"
}

# Waits up to 30 s for a visible window of the program with the caption $1
# and prints its id.
window_named() {
  local id
  for _ in $(seq 600); do
    for id in $(xdotool search --onlyvisible --classname poronera 2>/dev/null); do
      [ "$(xdotool getwindowname "$id")" = "$1" ] && { echo "$id"; return 0; }
    done
    sleep 0.05
  done
  return 1
}

# Waits up to 30 s until no visible window of the program has the caption
# $1 (the scene window hidden behind the title screen by its first tick).
no_window_named() {
  local id shown
  for _ in $(seq 600); do
    shown=""
    for id in $(xdotool search --onlyvisible --classname poronera 2>/dev/null); do
      [ "$(xdotool getwindowname "$id")" = "$1" ] && shown=$id
    done
    [ -z "$shown" ] && return 0
    sleep 0.05
  done
  return 1
}

# A left click at ($2, $3) in the client area of window $1, and a moment for
# the program to answer it.
click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 0.3
}

# The scene window $1's voice buttons, a second apart, then ぼく to the help
# screen and もどる back: the rest of a whole run, as the benchmarks drive it.
voice_clips_and_help() {
  local x help
  for x in 49 150 252; do click "$1" "$x" 536; sleep 1; done   # 笑う, 海辺の声, 注意
  click "$1" 354 536                                           # ぼく
  help=$(window_named " ")
  click "$help" 451 526                                        # もどる
}
