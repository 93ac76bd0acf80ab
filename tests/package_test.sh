#!/usr/bin/env bash
# Builds the Debian package from the build folder, checks what it holds and
# what it depends on, validates its desktop data, renders its manual page,
# and runs the program it
# installs from a read-only folder whose path holds Japanese characters and
# spaces: the program must find its sound files there and write nothing.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work" -G DEB > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/poronera_*.deb)

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/lib/poronera/poronera ./usr/bin/poronera \
    ./usr/lib/poronera/aug02.mid ./usr/lib/poronera/aug01.mid ./usr/lib/poronera/oyogu.wav \
    ./usr/lib/poronera/warai0.wav ./usr/lib/poronera/warai1.wav ./usr/lib/poronera/warai2.wav \
    ./usr/share/man/man6/poronera.6 \
    ./usr/share/applications/com.example.poronera.desktop \
    ./usr/share/metainfo/com.example.poronera.metainfo.xml \
    ./usr/share/icons/hicolor/32x32/apps/com.example.poronera.png \
    ./usr/share/icons/hicolor/64x64/apps/com.example.poronera.png \
    ./usr/share/icons/hicolor/256x256/apps/com.example.poronera.png; do
  grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done
[ "$(dpkg-deb -c "$deb" | awk '$6 == "./usr/bin/poronera" {print $8}')" = "../lib/poronera/poronera" ] \
  || fail "bin/poronera is not a link to the program"

depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libqt6gui6 libsdl2-2.0-0 libfluidsynth3 timgm6mb-soundfont \
    fonts-ipafont-gothic fonts-klee fonts-arphic-ukai; do
  grep -q "\b$package\b" <<<"$depends" || fail "the package does not depend on $package: $depends"
done

root="$work/ポロネラ テスト/中身"
mkdir -p "$root"
dpkg-deb -x "$deb" "$root"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/com.example.poronera.metainfo.xml" \
  || fail "the metainfo does not validate"
desktop-file-validate "$root/usr/share/applications/com.example.poronera.desktop" \
  || fail "the desktop entry does not validate"
for size in 32 64 128 256; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/com.example.poronera.png"
  [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "the $size px icon is not a PNG"
done

# The manual page renders on an 80-column terminal without a warning, and
# tells the version the program tells.
page="$root/usr/share/man/man6/poronera.6"
if command -v man > /dev/null; then
  rendered=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2> "$work/man.log") \
    || { cat "$work/man.log"; fail "man cannot render the manual page"; }
  [ ! -s "$work/man.log" ] || { cat "$work/man.log"; fail "the manual page renders with warnings"; }
  grep -q "^ *poronera - ポロネラ" <<<"$rendered" || fail "the manual page has no name line: $rendered"
  version=$("$root/usr/bin/poronera" --version | awk '{print $NF}')
  grep -q "^poronera $version  " <<<"$rendered" || fail "the manual page does not tell version $version"
  for word in --help --version 矢印キー スペースキー Alt+W 指一本; do
    grep -qF -- "$word" <<<"$rendered" || fail "the manual page does not tell of $word"
  done
else
  echo "man is not installed: the manual page is not rendered"
fi

chmod -R a-w "$root"
if ! strace -f -qq -o /dev/null true 2>/dev/null; then
  echo "SKIP: this machine does not allow tracing a program"
  exit 77
fi
# strace writes bytes beyond ASCII as octal escapes.
escaped() { perl -pe 's/([\x80-\xff])/sprintf("\\%03o", ord($1))/ge' <<<"$1"; }

# Runs the installed program from `root` for a few seconds: it must find
# its title music beside itself and open nothing for writing but in the
# folder where it keeps its rendered tunes.
run_from() {
  local root=$1 status=0 pid
  rm -rf "$work/home"  # a first run each time: the title music is rendered
  QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy HOME="$work/home" XDG_CACHE_HOME="$work/home/.cache" \
    XDG_RUNTIME_DIR="$work/run" \
    strace -f -qq -e trace=openat -o "$work/trace" timeout -s KILL 120 "$root/usr/bin/poronera" \
    > "$work/out.log" 2>&1 &
  pid=$!
  # Until the title music is kept in the cache folder: the program has
  # opened it beside itself, loaded the synthesiser and the sound library,
  # and written all it writes. A minute at the most; then SIGTERM ends it.
  for _ in $(seq 1200); do
    kill -0 "$pid" 2> /dev/null || break
    ls "$work/home/.cache/poronera/"*.tune > /dev/null 2>&1 && break
    sleep 0.05
  done
  kill -0 "$pid" 2> /dev/null || { cat "$work/out.log"; fail "the program ended early"; }
  # strace runs timeout, which runs the program.
  kill -TERM "$(pgrep -P "$(pgrep -P "$pid" -x timeout)" -x poronera)"
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || { cat "$work/out.log"; fail "the program did not end with status 0 on SIGTERM ($status)"; }
  local program_dir
  program_dir=$(escaped "$root/usr/lib/poronera")
  grep -F "\"$program_dir/aug02.mid\", O_RDONLY" "$work/trace" | grep -qv -- '= -1 ' \
    || fail "the program did not open its title music beside itself in \"$root\""
  # The libraries loaded at run time, where ldd does not see them: SDL for
  # the sound output, FluidSynth for the title music (a first run renders it).
  local library
  for library in libSDL2-2.0.so.0 libfluidsynth.so.3; do
    grep -E "/$library\", O_RDONLY" "$work/trace" | grep -qv -- '= -1 ' || fail "the program did not load $library"
  done
  if grep -F "cannot be loaded" "$work/out.log"; then
    fail "a library cannot be loaded"
  fi
  if grep -E '(O_WRONLY|O_RDWR|O_CREAT)' "$work/trace" | grep -v -E '"/(dev|proc)/' \
    | grep -vF "\"$(escaped "$work/home/.cache/poronera/")"; then
    fail "the program opened files for writing"
  fi
}

run_from "$root"
# Unpacked from an old archive, the folder's name may be Shift-JIS bytes,
# which are not UTF-8: "ポロネラ" in Shift-JIS.
sjis_root="$work/$(printf '\x83\x7c\x83\x8d\x83\x6c\x83\x89')"
chmod -R u+w "$root"
cp -a "$root" "$sjis_root"
chmod -R a-w "$root" "$sjis_root"
run_from "$sjis_root"
echo "package, contents, dependencies, desktop data, manual page and read-only runs from \"$root\" and a Shift-JIS folder: fine"
