#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, first in the
# normal build, then once more under AddressSanitizer and UndefinedBehaviorSanitizer;
# last the fuzz targets run a short while each (scripts/fuzz.sh runs them longer).
# The Windows program is built too (Qt for Windows once, then from its cache),
# beside the normal build, deployed with its installer into build-windows/, and
# tested under Wine by the normal build's windows tests. The sanitizer build
# runs beside the normal tests, the fuzz build beside the sanitizer tests.
# Every compile goes through ccache, kept outside the clone
# (scripts/compiler-cache.sh).
# At the end, failed or not, it prints how long each round took, so that a slow
# round shows in every log.
set -euo pipefail
cd "$(dirname "$0")/.."

times=()
current=""
current_start=0
started=$SECONDS

# line NAME SECONDS [NOTE]: one line of the table of times.
line() {
  printf '  %-16s %5d s  %3d:%02d%s\n' "$1" "$2" $(($2 / 60)) $(($2 % 60)) "${3:+  $3}"
}

# round NAME COMMAND...: runs one round and notes its time.
round() {
  current=$1
  current_start=$SECONDS
  shift
  "$@"
  times+=("$(line "$current" $((SECONDS - current_start)))")
  current=""
}

report_times() {
  local status=$?
  # A build beside a round that failed still ends before this does.
  [ -z "${beside_pid:-}" ] || wait "$beside_pid" 2>/dev/null || true
  echo
  echo "Time per round:"
  ((${#times[@]} == 0)) || printf '%s\n' "${times[@]}"
  [ -z "$current" ] || line "$current" $((SECONDS - current_start)) failed
  line total $((SECONDS - started))
  exit $status
}
trap report_times EXIT

jobs=$(nproc)

# build PRESET [CMAKE OPTIONS...]: configures and builds one preset.
build() {
  local preset=$1
  shift
  cmake --preset "$preset" "$@" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
}

# Qt for Windows: built once, then taken from its cache, beside which the
# compiler cache lives too.
qt_for_windows() {
  qt_prefix=$(bash scripts/build-qt-windows.sh)
}

# beside [--same-priority] NAME DIR COMMAND...: starts the build NAME in the
# background, at a lower priority unless told otherwise, while a test round
# runs. The tests wait on Wine, the simulator and their timeouts much of the
# time (in the normal round some 60% of the CPU stays idle), and the build
# takes what they leave. Its output goes to DIR/build.log, shown if it fails.
beside() {
  local nice=10
  if [ "$1" = --same-priority ]; then
    nice=0
    shift
  fi
  beside_name=$1 beside_log=$2/build.log
  shift 2
  mkdir -p "$(dirname "$beside_log")"
  rm -f "$beside_log.failed" "$beside_log.seconds"
  ( [ "$nice" = 0 ] || renice -n "$nice" "$BASHPID" >/dev/null || true
    start=$(date +%s)
    "$@" >"$beside_log" 2>&1 || echo failed >"$beside_log.failed"
    echo $(($(date +%s) - start)) >"$beside_log.seconds" ) &
  beside_pid=$!
}

# joined [NOTE]: waits for the build started by beside and notes its own time;
# the round it runs in is the time the next tests waited for it.
joined() {
  wait "$beside_pid" || true
  beside_pid=""
  times+=("$(line "$beside_name" "$(cat "$beside_log.seconds")" "${1:-beside the tests before it}")")
  if [ -e "$beside_log.failed" ]; then
    tail -n 60 "$beside_log"
    echo "The $beside_name failed: $beside_log"
    return 1
  fi
}

# The Windows build runs beside the normal one, at the same priority: its
# installer is packed on one core for minutes, while the other compiles the
# Linux program and tests.
builds() {
  local status=0
  beside --same-priority "Windows build" build-windows \
    env ZORVEX_SKIP_DEPS=1 bash scripts/build-windows.sh
  build default -DZORVEX_BUILD_TESTS=ON -DZORVEX_WINDOWS_BUILD="$PWD/build-windows" || status=$?
  joined "beside the normal build" || return 1
  return "$status"
}

round deps bash scripts/install-deps.sh
round "Qt for Windows" qt_for_windows
# shellcheck source=scripts/compiler-cache.sh
. scripts/compiler-cache.sh
use_compiler_cache "$(dirname "$qt_prefix")"

fuzz_build() { build fuzz -DZORVEX_FUZZ_SECONDS=10; }

round builds builds
if [ "${ZORVEX_SKIP_SANITIZERS:-0}" != 1 ]; then
  beside "asan build" build-asan build asan
  round "normal tests" ctest --preset default -j "$jobs"
  round "asan build wait" joined
  beside "fuzz build" build-fuzz fuzz_build
  round "asan tests" ctest --preset asan -j "$jobs"
else
  beside "fuzz build" build-fuzz fuzz_build
  round "normal tests" ctest --preset default -j "$jobs"
fi
round "fuzz build wait" joined
round "fuzz tests" ctest --preset fuzz -j "$jobs"
