#!/usr/bin/env bash
# Installs the Debian 12 packages this project builds, runs and tests with.
# Idempotent: asks apt-get only for what is missing, and does nothing when
# everything is already there.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build pkg-config make
  # windows, pictures, timers (Qt 6 Widgets)
  qt6-base-dev
  # sound output and wave mixing; MIDI synthesis with a General MIDI soundfont
  libsdl2-mixer-dev libfluidsynth-dev timgm6mb-soundfont
  # the free faces that stand in for the Japanese faces the windows ask for
  fonts-ipafont-gothic fonts-klee fonts-arphic-ukai
  # Qt's Wayland platform, for Wayland desktops
  qt6-wayland
  # tests and benchmarks: the package and its desktop data, a headless
  # Wayland compositor, a tracer for what the program opens
  libgtest-dev libgmock-dev libbenchmark-dev
  dpkg-dev appstream desktop-file-utils weston strace perl
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
