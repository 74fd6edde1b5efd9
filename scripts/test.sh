#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, first in the
# normal build, then once more under AddressSanitizer and UndefinedBehaviorSanitizer;
# last the fuzz targets run a short while each (scripts/fuzz.sh runs them longer).
# The Windows program is built too (Qt for Windows once, then from its cache),
# deployed with its installer into build-windows/, and tested under Wine by the
# normal build's windows tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)

ZORVEX_SKIP_DEPS=1 bash scripts/build-windows.sh

cmake --preset default -DZORVEX_BUILD_TESTS=ON -DZORVEX_WINDOWS_BUILD="$PWD/build-windows" >/dev/null
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"

if [ "${ZORVEX_SKIP_SANITIZERS:-0}" != 1 ]; then
  cmake --preset asan >/dev/null
  cmake --build --preset asan -j "$jobs"
  ctest --preset asan -j "$jobs"
fi

cmake --preset fuzz -DZORVEX_FUZZ_SECONDS=10 >/dev/null
cmake --build --preset fuzz -j "$jobs"
ctest --preset fuzz -j "$jobs"
