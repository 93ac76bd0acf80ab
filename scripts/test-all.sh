#!/usr/bin/env bash
# What make test runs, in three stages that each run whatever the stages
# before them did: the tests of the build as it ships, the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, and a short fuzzing of
# the sound file readers. A stage that cannot be built fails and the next
# one runs. At the end, a summary of each stage (how many passed, which
# failed), and the status: 0 only when every stage passed.
# Usage: scripts/test-all.sh BUILD SANITIZED FUZZ
set -uo pipefail
build=$1
sanitized=$2
fuzz=$3
repo=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
summary=()
failed=0

# Configures and builds $1 with the cmake options that follow.
build_folder() {
  local folder=$1
  shift
  cmake -S "$repo" -B "$folder" -G Ninja "$@" > /dev/null && cmake --build "$folder"
}

# Runs the tests of build folder $2 as stage $1, with the environment that
# follows.
ctest_stage() {
  local name=$1 folder=$2 status=0
  shift 2
  (cd "$folder" && env "$@" ctest --output-on-failure -j"$jobs" 2>&1 | tee ctest.log; exit "${PIPESTATUS[0]}") || status=$?
  local counts
  counts=$(grep -E 'tests passed, [0-9]+ tests? failed out of' "$folder/ctest.log" | tail -1)
  if [ "$status" -eq 0 ]; then
    summary+=("$name: ${counts:-no tests ran}")
    return
  fi
  failed=1
  summary+=("$name: FAILED: ${counts:-the tests did not run}")
  if [ -s "$folder/Testing/Temporary/LastTestsFailed.log" ]; then
    while IFS=: read -r _ test; do summary+=("    $test"); done < "$folder/Testing/Temporary/LastTestsFailed.log"
  fi
}

echo "== the build as it ships: $build"
if build_folder "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPORONERA_TESTS=ON; then
  ctest_stage "the tests" "$build"
else
  failed=1
  summary+=("the tests: FAILED: $build could not be built")
fi

echo "== under the sanitizers: $sanitized"
if build_folder "$sanitized" -DCMAKE_BUILD_TYPE=Debug -DPORONERA_SANITIZE=ON -DPORONERA_TESTS=ON; then
  ctest_stage "the tests under the sanitizers" "$sanitized" LSAN_OPTIONS="suppressions=$repo/tests/lsan.supp"
else
  failed=1
  summary+=("the tests under the sanitizers: FAILED: $sanitized could not be built")
fi

echo "== fuzzing the sound file readers: $fuzz"
if build_folder "$fuzz" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPORONERA_FUZZ=ON; then
  if out=$("$repo/scripts/fuzz.sh" "$fuzz" 30 2>&1); then
    summary+=("the fuzzing: passed")
  else
    failed=1
    summary+=("the fuzzing: FAILED")
  fi
  echo "$out"
  while read -r line; do summary+=("    $line"); done < <(grep -E '^[a-z_]+_fuzz: ' <<<"$out")
else
  failed=1
  summary+=("the fuzzing: FAILED: $fuzz could not be built")
fi

echo
echo "== make test, in sum"
printf '%s\n' "${summary[@]}"
exit "$failed"
