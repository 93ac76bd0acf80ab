#!/usr/bin/env bash
# Runs each libFuzzer target of the fuzz build for a while, from the
# committed seeds plus what earlier runs found (kept in the build folder).
# A crash, a leak or running out of memory fails the run; the input that
# did it is kept in BUILD/artifacts, to be fixed and then added to the
# seeds (fuzz/make_seeds.py) as a case that must stay fixed.
# Usage: scripts/fuzz.sh FUZZ_BUILD SECONDS_PER_TARGET
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=$2
seeds=$(cd "$(dirname "$0")/../fuzz/corpus" && pwd)
mkdir -p "$build/artifacts"
failed=0
for target in midi_reader_fuzz wave_reader_fuzz; do
  kind=${target%%_*}
  found="$build/found/$kind"
  mkdir -p "$found"
  log="$build/$target.log"
  status=0
  "$build/fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/" "$found" "$seeds/$kind" > "$log" 2>&1 || status=$?
  runs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' || echo 0)
  cover=$(grep -oE 'cov: [0-9]+' "$log" | tail -1)
  echo "$target: $runs inputs in $seconds s, $cover, $(ls "$found" | wc -l) inputs kept; status $status"
  if [ "$status" -ne 0 ]; then
    grep -E 'ERROR|SUMMARY|Test unit written' "$log" || tail -20 "$log"
    failed=1
  fi
done
exit "$failed"
