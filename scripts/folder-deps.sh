#!/usr/bin/env bash
# Which folder's code includes which folder's headers, from the sources:
# one line per pair, with how many includes make it, and the window files
# that include another window's header.
# Usage: scripts/folder-deps.sh [SOURCE_ROOT]   (default: this checkout)
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"
folders="app platform scene sound screens assets"
for from in $folders; do
  for to in $folders; do
    [ "$from" = "$to" ] && continue
    n=$(cat "$from"/*.h "$from"/*.cpp 2>/dev/null | grep -c "^#include \"$to/" || true)
    [ "$n" -gt 0 ] && echo "$from -> $to ($n)"
  done
done
windows="scene/SceneWindow screens/TitleScreen screens/HelpScreen"
for a in $windows; do
  for b in $windows; do
    [ "$a" = "$b" ] && continue
    grep -l "^#include \"$b.h\"" "$a".h "$a".cpp 2>/dev/null | sed "s|$| includes $b.h|" || true
  done
done
