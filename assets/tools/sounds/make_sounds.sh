#!/usr/bin/env bash
# Remakes the six sound files in assets/sounds from the tools beside this
# script. The build does not run it: the files it makes are committed.
# Needs Debian's python3 with python3-numpy, sox and espeak-ng.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
out="$(cd "$here/../.." && pwd)/sounds"
# Debian's own interpreter, where python3-numpy is installed (a python3 found
# first on PATH, say from a version manager, may not have it).
python=/usr/bin/python3

missing=()
command -v sox >/dev/null || missing+=(sox)
command -v espeak-ng >/dev/null || missing+=(espeak-ng)
"$python" -c 'import numpy' 2>/dev/null || missing+=(python3-numpy)
if [ ${#missing[@]} -gt 0 ]; then
  echo "make_sounds.sh: missing ${missing[*]} (apt-get install ${missing[*]})" >&2
  exit 1
fi

mkdir -p "$out"
"$python" -B "$here/tunes.py" "$out"
"$python" -B "$here/waves.py" "$out"
ls -l "$out"
