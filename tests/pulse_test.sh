#!/usr/bin/env bash
# The program's sound against a real PulseAudio server with a null sink, as
# on a user's desktop: first the recorded-sound tests (sound_pulse_tests),
# then every way out of the program (やめる, 帰る, SIGTERM, SIGINT) with the
# server alive, killed mid-run, and absent from the start, each timed.
# Usage: tests/pulse_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
run=$(mktemp -d)
chmod 700 "$run"
cleanup() {
  [ -f "$run/pid" ] && kill -KILL "$(cat "$run/pid")" 2>/dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null || true
  rm -rf "$run"
}
trap cleanup EXIT

# A script that starts the server, detached, and waits until it answers;
# the tests run it again to bring the server back after killing it.
cat > "$run/start-server" <<EOF
#!/usr/bin/env bash
export HOME="$run" XDG_RUNTIME_DIR="$run"
setsid pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disallow-exit \\
  --log-target=file:"$run/server.log" \\
  --load="module-native-protocol-unix socket=$run/native auth-anonymous=1" \\
  --load="module-null-sink sink_name=poronera_test rate=44100" > /dev/null 2>&1 < /dev/null &
echo \$! > "$run/pid"
for _ in \$(seq 100); do
  PULSE_SERVER="unix:$run/native" pactl info > /dev/null 2>&1 && exit 0
  sleep 0.05
done
exit 1
EOF
chmod +x "$run/start-server"
if ! "$run/start-server"; then
  cat "$run/server.log" 2>/dev/null || true
  echo "SKIP: a PulseAudio server cannot start on this machine"
  exit 77
fi
export PULSE_SERVER="unix:$run/native" PORONERA_TEST_PULSE_RESTART="$run/start-server" PORONERA_TEST_PULSE_PID="$run/pid"
SDL_AUDIODRIVER=pulseaudio "$build/tests/sound_pulse_tests"

# The ways out, on a private X display.
source "$(dirname "$0")/program_on_x.sh"
start_private_x "$run" || { echo "FAIL: Xvfb did not start"; exit 1; }


failed=0
for server in alive killed absent; do
  for way in やめる 帰る SIGTERM SIGINT; do
    [ "$server" = absent ] && [ -f "$run/pid" ] && { kill -KILL "$(cat "$run/pid")"; rm "$run/pid"; sleep 0.2; }
    [ "$server" != absent ] && ! [ -f "$run/pid" ] && "$run/start-server"
    QT_QPA_PLATFORM=xcb "$build/poronera" > "$run/program.log" 2>&1 &
    program=$!
    title=$(window_named " ") || {
      echo "FAIL: no title screen ($server, $way)"
      cat "$run/program.log"
      failed=1
      kill "$program" 2>/dev/null
      continue
    }
    # As a person would: the title screen's first tick, due 100 ms after
    # the start, hides the scene window behind it.
    sleep 0.3
    if [ "$server" = killed ]; then
      kill -KILL "$(cat "$run/pid")"
      rm "$run/pid"
      sleep 1  # the program notices within half a second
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
    ms=$(echo "($ended - $start) * 1000 / 1" | bc)
    echo "exit by $way, server $server: status $status after $ms ms"
    [ "$status" -eq 0 ] || { cat "$run/program.log"; failed=1; }
  done
done
exit "$failed"
