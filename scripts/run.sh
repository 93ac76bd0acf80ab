#!/usr/bin/env bash
# Starts the built program, or says plainly that there is none yet.
set -euo pipefail
build=${1:-build}
if [ -x "$build/poronera" ]; then
  exec "$build/poronera"
fi
echo "Nothing to run yet: the scene window has not been built. 'make test' runs the tests." >&2
exit 1
