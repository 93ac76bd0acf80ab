#!/usr/bin/env bash
# The README's commands as a newcomer meets them, on a fresh Debian root
# that holds only a compiler, cmake, ninja, make, git and python3:
#
#   1. build the root with mmdebstrap, clone the committed HEAD into it,
#      and run the README's `make test` inside it (chroot);
#   2. in the same root, `make run` must reach the title screen (under
#      Xvfb, with a screenshot), and the program ends through "やめる";
#   3. the Debian package built there is installed with apt-get into a
#      second fresh root, which must pull in everything the program needs;
#      the installed program, started by its name, reaches the title
#      screen with its sounds found.
#
# Usage: scripts/fresh-machine-test.sh [bookworm|trixie|12|13]   (default bookworm)
# Screenshots, the package and the log of times go to build-fresh/<release>/,
# and, when make test fails, its tests' logs.
# FRESH_MACHINE_KEEP=1 keeps the roots (unmounted) for a look afterwards.
# Exits with the status of `make test`, or 1 when a later stage fails.
set -euo pipefail

case "${1:-bookworm}" in
12 | bookworm) release=bookworm ;;
13 | trixie) release=trixie ;;
*) echo "usage: $0 [bookworm|trixie|12|13]" >&2; exit 2 ;;
esac
mirror=${FRESH_MACHINE_MIRROR:-http://deb.debian.org/debian}
base_packages=g++,cmake,ninja-build,make,git,python3,ca-certificates

repo=$(cd "$(dirname "$0")/.." && pwd)
out="$repo/build-fresh/$release"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

stage_start=$SECONDS
stage() {
  local now=$SECONDS
  [ -n "${stage_name:-}" ] && echo "== $stage_name: $((now - stage_start)) s" | tee -a "$out/times.txt"
  stage_name=$1
  stage_start=$now
  [ -n "$stage_name" ] && echo "== $release: $stage_name"
  return 0
}

mkdir -p "$out"
: > "$out/times.txt"
"$repo/scripts/setup.sh" fresh-machine
work=$($sudo mktemp -d "${TMPDIR:-/var/tmp}/poronera-fresh-$release.XXXXXX")

# Every process still running inside a root (a build, Xvfb) holds its
# mounts busy: end them, then unmount everything under the roots, deepest
# first. Runs on every exit, a failure or Ctrl-C included.
cleanup() {
  local status=$?
  trap - EXIT INT TERM
  local link pid
  for link in /proc/[0-9]*/root; do
    pid=${link#/proc/}
    pid=${pid%/root}
    case "$($sudo readlink "$link" 2>/dev/null)" in
    "$work"/*) $sudo kill -KILL "$pid" 2>/dev/null || true ;;
    esac
  done
  local target
  for target in $(findmnt -rn -o TARGET | grep -F "$work/" | sort -r); do
    $sudo umount "$target" 2>/dev/null || $sudo umount -l "$target" || true
  done
  if findmnt -rn -o TARGET | grep -qF "$work/"; then
    echo "FAIL: mounts left under $work" >&2
    status=1
  elif [ -n "${FRESH_MACHINE_KEEP:-}" ]; then
    echo "the roots are kept in $work"
  else
    $sudo rm -rf "$work"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# A root from the base image: the host's name service, the system's
# pseudo-filesystems, and one download cache for both roots of this run.
make_root() {
  local root=$1
  $sudo mkdir -p "$root" "$work/apt-archives/partial"
  $sudo tar -C "$root" -xf "$work/base.tar"
  $sudo cp /etc/resolv.conf "$root/etc/resolv.conf"
  $sudo mount --bind /proc "$root/proc"
  $sudo mount --bind /sys "$root/sys"
  $sudo mount --bind /dev "$root/dev"
  $sudo mount --bind /dev/pts "$root/dev/pts"
  if mountpoint -q /dev/shm; then
    $sudo mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
  fi
  $sudo mount --bind "$work/apt-archives" "$root/var/cache/apt/archives"
}

# A command as root inside a root, with a clean environment.
in_root() {
  local root=$1
  shift
  $sudo chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin /bin/bash -c "$*"
}

stage "base root (mmdebstrap --variant=apt)"
$sudo mmdebstrap --quiet --variant=apt --include="$base_packages" "$release" "$work/base.tar" "$mirror"

stage "clone of HEAD into the first root"
root=$work/root
make_root "$root"
$sudo git clone --quiet --no-hardlinks "$repo" "$root/root/poronera"
echo "HEAD is $(git -C "$repo" log -1 --format='%h %s')"

base_size=$($sudo du -sxm "$root" | cut -f1)

stage "make test"
status=0
in_root "$root" "cd /root/poronera && make test" || status=$?
if [ "$status" -ne 0 ]; then
  stage ""
  # The root goes when this script ends: its logs are kept beside the
  # screenshots first.
  for folder in build build-asan build-fuzz; do
    for log in "$root/root/poronera/$folder/Testing/Temporary/LastTest.log" "$root/root/poronera/$folder/ctest.log" \
      "$root/root/poronera/$folder"/*_fuzz.log; do
      [ -f "$log" ] && $sudo cp "$log" "$out/$folder-$(basename "$log")"
    done
    failed_list="$root/root/poronera/$folder/Testing/Temporary/LastTestsFailed.log"
    if [ -s "$failed_list" ]; then
      echo "FAIL: in $folder: $(cut -d: -f2- "$failed_list" | tr '\n' ' ')" >&2
    fi
  done
  echo "FAIL: make test on a fresh $release root ended with status $status; its logs are in $out" >&2
  exit "$status"
fi

echo "== disk: the base root $base_size MB; after make test $($sudo du -sxm "$root" | cut -f1) MB" \
  "(the project's clone and builds $($sudo du -sxm "$root/root/poronera" | cut -f1) MB)" | tee -a "$out/times.txt"

stage "make run reaches the title screen"
in_root "$root" "cd /root/poronera && scripts/title-screen-smoke.sh /root/make-run.png make run"
$sudo cp "$root/root/make-run.png" "$out/make-run.png"

stage "the Debian package"
in_root "$root" "cd /root/poronera && rm -rf /root/deb && cpack --config build/CPackConfig.cmake -B /root/deb -G DEB > /dev/null"
deb=$(cd "$root/root/deb" && ls poronera_*.deb)
$sudo cp "$root/root/deb/$deb" "$out/$deb"

stage "the package installed into a second fresh root"
root2=$work/root2
make_root "$root2"
$sudo cp "$out/$deb" "$root2/root/$deb"
$sudo cp "$repo/scripts/title-screen-smoke.sh" "$root2/root/"
in_root "$root2" "export DEBIAN_FRONTEND=noninteractive && apt-get update -q > /dev/null \
  && apt-get install -y -q --no-install-recommends ./root/$deb"
# Nothing the program or Qt's X11 platform loads may be missing.
in_root "$root2" "for f in /usr/lib/poronera/poronera /usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqxcb.so; do
  if ldd \$f | grep 'not found'; then echo \"FAIL: \$f lacks libraries\" >&2; exit 1; fi; done"

stage "the installed program reaches the title screen"
in_root "$root2" "export DEBIAN_FRONTEND=noninteractive && apt-get install -y -q --no-install-recommends \
  xvfb xauth xdotool x11-utils imagemagick > /dev/null"
in_root "$root2" "cd /root && ./title-screen-smoke.sh /root/installed.png poronera"
$sudo cp "$root2/root/installed.png" "$out/installed.png"

stage ""
echo "fresh $release root: make test, make run and the installed package all fine (times in $out/times.txt)"
