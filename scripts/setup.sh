#!/usr/bin/env bash
# Installs the Debian packages this project builds, runs and tests with, on
# Debian 12 or 13 alike. Idempotent: asks apt-get only for what is missing,
# and does nothing when everything is already there.
#
#   scripts/setup.sh run             what make run needs: building and running the program
#   scripts/setup.sh test            what make test needs besides: the test stack
#   scripts/setup.sh fresh-machine   what scripts/fresh-machine-test.sh needs
set -euo pipefail

installed() { [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null || true)" = "install ok installed" ]; }

run_packages=(
  # toolchain
  g++ cmake ninja-build pkg-config make
  # windows, pictures, timers (Qt 6 Widgets)
  qt6-base-dev libfontconfig-dev
  # sound output; wave decoding and rate conversion; MIDI synthesis with a
  # General MIDI soundfont
  libsdl2-dev libpulse-dev libsndfile1-dev libsamplerate0-dev libfluidsynth-dev timgm6mb-soundfont
  # the free faces that stand in for the Japanese faces the windows ask for
  fonts-ipafont-gothic fonts-klee fonts-arphic-ukai
  # Qt's Wayland platform, for Wayland desktops, and the Wayland client's
  # headers (the program asks the compositor who draws the title bars)
  qt6-wayland libwayland-dev
)

case "${1:-}" in
run)
  packages=("${run_packages[@]}")
  ;;
test)
  packages=(
    "${run_packages[@]}"
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev
    # the Debian package (cpack needs file), its desktop data and its
    # manual page
    dpkg-dev file appstream desktop-file-utils man-db
    # a real desktop for the tests: an X server with a window manager, two
    # headless Wayland compositors (Weston, and GNOME's mutter with the
    # session bus it wants), the sound servers' recorder, and the tools
    # that drive and photograph them (wmctrl sends the close request a task
    # bar sends)
    xvfb xauth openbox weston mutter dbus-daemon x11-utils xdotool wmctrl imagemagick pulseaudio-utils
    # coverage-guided fuzzing of the sound file readers (clang's libFuzzer)
    clang libclang-rt-dev
    # a tracer for what the program opens; perl and bc for the scripts
    strace perl bc
  )
  # The sound servers the tests start privately: PulseAudio, and PipeWire
  # with its session manager and its PulseAudio service. Installing one
  # beside the other enables its user services too, and a desktop's sound
  # can change server at the next login: where one is installed, the other
  # is not added (its test then skips); a machine with neither (a fresh
  # root, a server) gets both.
  if installed pulseaudio && ! installed pipewire-pulse; then
    echo "PulseAudio is this machine's sound server: PipeWire is not installed beside it"
    packages+=(pulseaudio)
  elif installed pipewire-pulse && ! installed pulseaudio; then
    echo "PipeWire is this machine's sound server: PulseAudio is not installed beside it"
    packages+=(pipewire wireplumber pipewire-pulse)
  else
    packages+=(pulseaudio pipewire wireplumber pipewire-pulse)
  fi
  ;;
fresh-machine)
  packages=(mmdebstrap git util-linux)
  ;;
*)
  echo "usage: $0 run|test|fresh-machine" >&2
  exit 2
  ;;
esac

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
