#!/usr/bin/env bash
# The real program's command line where no window could be opened (no
# display, no sound device): --help and --version answer on standard output
# alone and end with status 0; an unknown option or a stray argument is
# refused on standard error with status 2; Qt's own options reach Qt.
# Usage: tests/command_line_test.sh PROGRAM
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# Runs the program with no display and no sound; sets status, out and err.
run() {
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM SDL_AUDIODRIVER=no-such-device HOME=/nonexistent XDG_CACHE_HOME=/nonexistent/.cache \
    timeout 30 "$program" "$@" > "$work/out" 2> "$work/err" || status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

for option in --help -h; do
  run "$option"
  [ "$status" -eq 0 ] || fail "$option: status $status"
  [ -z "$err" ] || fail "$option said on standard error: $err"
  grep -q '^使い方: poronera \[オプション\]$' <<<"$out" || fail "$option: no usage line in: $out"
  grep -q -- '--version' <<<"$out" || fail "$option does not tell of --version"
done

for option in --version -v; do
  run "$option"
  [ "$status" -eq 0 ] || fail "$option: status $status"
  [ -z "$err" ] || fail "$option said on standard error: $err"
  [[ "$out" =~ ^ポロネラ\ \(poronera\)\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "$option said: $out"
done

refused() {
  local expected=$1
  shift
  run "$@"
  [ "$status" -eq 2 ] || fail "$*: status $status"
  [ -z "$out" ] || fail "$* said on standard output: $out"
  [ "$(head -n 1 <<<"$err")" = "$expected" ] || fail "$* said: $err"
}
refused "poronera: 知らないオプションです: --hepl" --hepl
refused "poronera: 知らないオプションです: -q" -q
refused "poronera: オプションのほかに引数は取りません: 海" 海

# Qt's own platform option reaches Qt: without any display the program
# starts on the offscreen platform, gets as far as its sound, and runs
# until it is ended.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM SDL_AUDIODRIVER=no-such-device HOME=/nonexistent XDG_CACHE_HOME=/nonexistent/.cache \
  "$program" -platform offscreen > /dev/null 2> "$work/err" &
pid=$!
for _ in $(seq 300); do
  grep -q "no sound device" "$work/err" && break
  kill -0 "$pid" 2> /dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2> /dev/null; then
  kill -TERM "$pid"
  wait "$pid" || true
else
  wait "$pid" || true
  fail "-platform offscreen: the program ended by itself, saying: $(cat "$work/err")"
fi

# Help that cannot be written is not an answer.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$program" --help > /dev/full 2> "$work/err" || status=$?
[ "$status" -eq 1 ] || fail "--help into a full disk: status $status"

[ "$failed" -eq 0 ] && echo "help, version, refusals and Qt's options: as they should be"
exit "$failed"
