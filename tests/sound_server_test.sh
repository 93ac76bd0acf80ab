#!/usr/bin/env bash
# The program's sound against a real sound server with a null sink, as on a
# user's desktop: PulseAudio, or PipeWire with its PulseAudio service (what
# Debian 13's desktops and Debian 12's GNOME play through). First the
# recorded-sound tests (sound_pulse_tests), then every way out of the
# program (やめる, 帰る, SIGTERM, SIGINT) with the server alive, killed
# mid-run, and absent from the start, each timed.
# Usage: tests/sound_server_test.sh pulseaudio|pipewire BUILD_DIR [COMMAND...]
# With a command (the benchmarks), runs it instead of the tests, with the
# server up, a private X display, and the server's processes listed one
# per line in the file PORONERA_TEST_SERVER_PIDS.
#
# Both kinds share everything but how the server starts: the run folder
# gets two scripts, start-server (starts the server detached and returns
# once its PulseAudio service answers with the null sink poronera_test as
# its default sink) and stop-server (kills it with SIGKILL, as a crash
# would, and returns once it is gone). The tests run them through
# PORONERA_TEST_SERVER_START and PORONERA_TEST_SERVER_STOP.
set -euo pipefail
usage() {
  echo "usage: $0 pulseaudio|pipewire BUILD_DIR [COMMAND...]" >&2
  exit 2
}
[ $# -ge 2 ] || usage
kind=$1
case $kind in
pulseaudio) needed=(pulseaudio pactl parecord) ;;
pipewire) needed=(pipewire wireplumber pipewire-pulse pw-cli pactl parecord) ;;
*) usage ;;
esac
build=$(cd "$2" && pwd)
for program in "${needed[@]}"; do
  command -v "$program" > /dev/null || { echo "SKIP: $program is not installed (scripts/setup.sh installs it)"; exit 77; }
done
unset program

run=$(mktemp -d)
chmod 700 "$run"
cleanup() {
  set +e
  [ -n "${program:-}" ] && kill -KILL "$program" 2> /dev/null
  [ -x "$run/stop-server" ] && "$run/stop-server"
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2> /dev/null
  wait 2> /dev/null
  rm -rf "$run"
}
trap cleanup EXIT

# Every process here, the servers, the tests, the program and the sound
# tools (whose client library keeps a cookie in the configuration folder),
# gets private folders: nothing is written into the user's home, and
# nothing of a desktop the tests may run on (its sound server, its session
# bus) is reached. A bus address where nothing listens fails at once; with
# none, the bus library would start a bus.
mkdir -p "$run"/{home,runtime,config,state,data,cache}
chmod 700 "$run/runtime"
export HOME="$run/home" XDG_RUNTIME_DIR="$run/runtime" XDG_CONFIG_HOME="$run/config" \
  XDG_STATE_HOME="$run/state" XDG_DATA_HOME="$run/data" XDG_CACHE_HOME="$run/cache" \
  DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/poronera-session-bus \
  PULSE_SERVER="unix:$run/runtime/pulse/native"
unset PIPEWIRE_REMOTE PIPEWIRE_RUNTIME_DIR PULSE_RUNTIME_PATH PULSE_STATE_PATH PULSE_COOKIE PULSE_CLIENTCONFIG \
  PULSE_SINK PULSE_SOURCE

# start-server: the server's own start, between a common head and tail.
{
  echo '#!/usr/bin/env bash'
  echo '# Starts the sound server detached and waits until its PulseAudio service'
  echo '# answers with the null sink poronera_test (44.1 kHz) as its default sink.'
  echo '# Exit status 77: the server cannot run on this machine.'
  printf 'run=%q\n' "$run"
  cat << 'EOF'
set -euo pipefail
export LC_ALL=C  # what pactl prints is read below
# Not on the test's X display, where PipeWire would take over the bell.
unset DISPLAY WAYLAND_DISPLAY
[ ! -f "$run/pids" ] || { echo "start-server: the server is already running" >&2; exit 1; }

# Whether every server process started so far still runs (one that has
# ended but not been reaped counts as ended).
running() {
  local pid stat
  for pid in $(cat "$run/pids"); do
    stat=$(cat "/proc/$pid/stat" 2> /dev/null) || return 1
    stat=${stat##*) }
    [ "${stat%% *}" != Z ] || return 1
  done
}
# Runs a command every 50 ms until it succeeds, for up to 10 s; `ended`
# is the exit status when a server process ends meanwhile.
ended=77
wait_for() {
  local what=$1
  shift
  for _ in $(seq 200); do
    "$@" > /dev/null 2>&1 && return 0
    running || { echo "start-server: a server process ended while waiting for $what" >&2; exit "$ended"; }
    sleep 0.05
  done
  echo "start-server: waited 10 s in vain for $what" >&2
  exit 1
}
sink_present() { pactl list short sinks | cut -f2 | grep -qx poronera_test; }
sink_default() { [ "$(pactl get-default-sink)" = poronera_test ]; }
EOF
  case $kind in
  pulseaudio)
    cat << 'EOF'

# PulseAudio, with its protocol on the socket where desktops have it.
mkdir -p -m 700 "$XDG_RUNTIME_DIR/pulse"
setsid pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disallow-exit \
  --log-target=file:"$run/pulseaudio.log" \
  --load="module-native-protocol-unix socket=$XDG_RUNTIME_DIR/pulse/native auth-anonymous=1" \
  > /dev/null 2>&1 < /dev/null &
echo $! >> "$run/pids"
wait_for "PulseAudio to answer" pactl info
EOF
    ;;
  pipewire)
    cat << 'EOF'

# PipeWire, then its session manager WirePlumber (which links streams to
# sinks and keeps the default sink) and its PulseAudio service
# (pipewire-pulse, on $XDG_RUNTIME_DIR/pulse/native), as a desktop session
# starts them. Both connect to PipeWire at once, so they start once it
# answers. PipeWire and its clients look for PIPEWIRE_RUNTIME_DIR before
# XDG_RUNTIME_DIR: both name the private runtime folder.
export PIPEWIRE_RUNTIME_DIR=$XDG_RUNTIME_DIR
setsid pipewire >> "$run/pipewire.log" 2>&1 < /dev/null &
echo $! >> "$run/pids"
wait_for "PipeWire to answer" pw-cli info 0
ended=1
setsid wireplumber >> "$run/wireplumber.log" 2>&1 < /dev/null &
echo $! >> "$run/pids"
setsid pipewire-pulse >> "$run/pipewire-pulse.log" 2>&1 < /dev/null &
echo $! >> "$run/pids"
wait_for "the PulseAudio service to answer" pactl info
EOF
    ;;
  esac
  cat << 'EOF'

# The null sink whose monitor the tests record, made the default sink.
ended=1
sink_present || pactl load-module module-null-sink sink_name=poronera_test rate=44100 > /dev/null
wait_for "the null sink" sink_present
pactl set-default-sink poronera_test
wait_for "the null sink to become the default sink" sink_default
EOF
} > "$run/start-server"

{
  echo '#!/usr/bin/env bash'
  echo '# Kills the sound server with SIGKILL, as a crash would, and waits until'
  echo '# every one of its processes is gone.'
  printf 'run=%q\n' "$run"
  cat << 'EOF'
set -euo pipefail
[ -f "$run/pids" ] || exit 0
pids=$(cat "$run/pids")
kill -KILL $pids 2> /dev/null || true
# Gone, or ended and waiting for whoever adopted it to reap it.
gone() {
  local stat
  stat=$(cat "/proc/$1/stat" 2> /dev/null) || return 0
  stat=${stat##*) }
  [ "${stat%% *}" = Z ]
}
for pid in $pids; do
  for _ in $(seq 200); do
    gone "$pid" && continue 2
    sleep 0.05
  done
  echo "stop-server: process $pid still runs 10 s after SIGKILL" >&2
  exit 1
done
rm "$run/pids"
EOF
} > "$run/stop-server"
chmod +x "$run/start-server" "$run/stop-server"

# The servers' own configuration, in the private configuration folder.
if [ "$kind" = pipewire ]; then
  # No session bus: without one PipeWire's portal and JACK detection only
  # complain at every start.
  for conf in pipewire pipewire-pulse; do
    mkdir -p "$XDG_CONFIG_HOME/pipewire/$conf.conf.d"
    printf 'context.properties = {\n    support.dbus = false\n}\n' \
      > "$XDG_CONFIG_HOME/pipewire/$conf.conf.d/poronera-test.conf"
  done
  # WirePlumber watches no device (the machine's sound cards, cameras and
  # Bluetooth stay out of the test) and uses no bus: WirePlumber 0.4 ends
  # at start when the flatpak portal's permission store or the sound
  # cards' reservation finds no session bus; 0.5 only complains. 0.4
  # (Debian 12) reads Lua fragments, 0.5 (Debian 13) profiles, and warns
  # about Lua files it finds.
  wp="$XDG_CONFIG_HOME/wireplumber"
  if wireplumber --version | grep -q 'libwireplumber 0\.4\.'; then
    mkdir -p "$wp/main.lua.d" "$wp/bluetooth.lua.d"
    cat > "$wp/main.lua.d/51-poronera-test.lua" << 'EOF'
alsa_monitor.enabled = false
v4l2_monitor.enabled = false
libcamera_monitor.enabled = false
default_access.properties["enable-flatpak-portal"] = false
EOF
    echo 'bluez_monitor.enabled = false' > "$wp/bluetooth.lua.d/51-poronera-test.lua"
  else
    mkdir -p "$wp/wireplumber.conf.d"
    cat > "$wp/wireplumber.conf.d/51-poronera-test.conf" << 'EOF'
wireplumber.profiles = {
  main = {
    hardware.audio = disabled
    hardware.bluetooth = disabled
    hardware.video-capture = disabled
    support.dbus = disabled
    support.logind = disabled
    support.reserve-device = disabled
    support.portal-permissionstore = disabled
    script.client.access-portal = disabled
  }
}
EOF
  fi
fi

server_logs() {
  local log
  for log in "$run"/*.log; do
    [ -f "$log" ] && [ "$log" != "$run/program.log" ] || continue
    echo "--- ${log##*/}"
    tail -n 30 "$log"
  done
}

status=0
"$run/start-server" || status=$?
if [ "$status" -eq 77 ]; then
  server_logs
  echo "SKIP: a $kind server cannot start on this machine"
  exit 77
elif [ "$status" -ne 0 ]; then
  server_logs
  echo "FAIL: the $kind server did not come up with its null sink"
  exit 1
fi
LC_ALL=C pactl info | grep '^Server Name'

export PORONERA_TEST_SERVER_START="$run/start-server" PORONERA_TEST_SERVER_STOP="$run/stop-server"
source "$(dirname "$0")/program_on_x.sh"
if [ $# -gt 2 ]; then
  start_private_x "$run" || { echo "FAIL: Xvfb did not start"; exit 1; }
  export PORONERA_TEST_SERVER_PIDS="$run/pids"
  status=0
  "${@:3}" || status=$?
  exit "$status"
fi
SDL_AUDIODRIVER=pulseaudio "$build/tests/sound_pulse_tests" || { server_logs; exit 1; }
if [ "$kind" = pipewire ]; then
  # SDL's own PipeWire output, which a user gets by naming it: the stream
  # carries the program's name and icon there too.
  SDL_AUDIODRIVER=pipewire "$build/tests/sound_pulse_tests" \
    --gtest_filter=PulseTest.theStreamCarriesTheProgramsNameAndIcon || { server_logs; exit 1; }
fi

# The ways out, on a private X display.
start_private_x "$run" || { echo "FAIL: Xvfb did not start"; exit 1; }

failed=0
for server in alive killed absent; do
  for way in やめる 帰る SIGTERM SIGINT; do
    if [ "$server" = absent ]; then
      "$run/stop-server" || { echo "FAIL: the $kind server did not end"; exit 1; }
    elif ! [ -f "$run/pids" ]; then
      "$run/start-server" || { server_logs; echo "FAIL: the $kind server did not start again"; exit 1; }
    fi
    QT_QPA_PLATFORM=xcb "$build/poronera" > "$run/program.log" 2>&1 &
    program=$!
    title=$(window_named " ") || {
      echo "FAIL: no title screen ($server, $way)"
      cat "$run/program.log"
      failed=1
      kill "$program" 2>/dev/null
      continue
    }
    # As a person would: after the title screen's first tick has hidden
    # the scene window behind it.
    no_window_named ポロネラ || {
      echo "FAIL: the title screen's first tick did not hide the scene window ($server, $way)"
      failed=1
    }
    if [ "$server" = killed ]; then
      "$run/stop-server" || { echo "FAIL: the $kind server did not end"; exit 1; }
      # The program notices within half a second, and says so.
      for _ in $(seq 100); do grep -q 'went away' "$run/program.log" && break; sleep 0.05; done
      grep -q 'went away' "$run/program.log" || echo "(the program did not say within 5 s that its sound went away)"
    fi
    if [ "$way" = 帰る ]; then
      xdotool mousemove --window "$title" 188 534 click 1   # はじめる
      scene=$(window_named ポロネラ) || {
        echo "FAIL: no scene window ($server)"
        cat "$run/program.log"
        failed=1
        kill "$program" 2>/dev/null
        continue
      }
    fi
    start=$EPOCHREALTIME
    case $way in
    やめる) xdotool mousemove --window "$title" 324 534 click 1 ;;
    帰る) xdotool mousemove --window "$scene" 455 536 click 1 ;;
    SIGTERM) kill -TERM "$program" ;;
    SIGINT) kill -INT "$program" ;;
    esac
    status=0
    for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.005; done
    if kill -0 "$program" 2>/dev/null; then
      # The user would be left with a program that does not end.
      for _ in $(seq 900); do kill -0 "$program" 2>/dev/null || break; sleep 0.005; done
    fi
    ended=$EPOCHREALTIME
    if kill -0 "$program" 2>/dev/null; then
      echo "FAIL: the program did not end within 5 s of $way (server $server)"
      kill -KILL "$program"
      failed=1
    fi
    wait "$program" || status=$?
    program=
    ms=$(echo "($ended - $start) * 1000 / 1" | bc)
    echo "exit by $way, server $server: status $status after $ms ms"
    [ "$status" -eq 0 ] || { cat "$run/program.log"; failed=1; }
  done
done
exit "$failed"
