#!/usr/bin/env bash
# Builds the fuzz targets (clang, the fuzz preset) and runs each one longer
# than the test command does: SECONDS each (default 300), two at a time, with
# the same limits and known faults as under CTest.
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
# Each target grows its corpus in build-fuzz/fuzz-corpus/<target>; an input
# that breaks a property lands in build-fuzz/fuzz-artifacts/ and the target's
# test fails, its output naming the property. Copy what is worth keeping into
# tests/fuzz/corpus/<target> and give it a row in the ordinary tests.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-300}
shift || true
cmake --preset fuzz -DZORVEX_FUZZ_SECONDS="$seconds" >/dev/null
# Back to the test command's time afterwards, so a plain ctest stays short.
trap 'cmake --preset fuzz -DZORVEX_FUZZ_SECONDS=10 >/dev/null' EXIT
cmake --build --preset fuzz -j "$(nproc)"

filter=()
if (($#)); then
  filter=(-R "^($(IFS='|'; echo "$*"))\$")
fi
ctest --preset fuzz -j 2 "${filter[@]}"
