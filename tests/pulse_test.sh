#!/usr/bin/env bash
# The program's sound against a real PulseAudio server with a null sink, as
# on a user's desktop: first the recorded-sound tests (sound_pulse_tests),
# then every way out of the program (やめる, 帰る, SIGTERM, SIGINT) with the
# server alive, killed mid-run, and absent from the start, each timed.
# tests/sound_server_test.sh runs the same against PipeWire.
# Usage: tests/pulse_test.sh BUILD_DIR
set -euo pipefail
exec "$(dirname "$0")/sound_server_test.sh" pulseaudio "$@"
