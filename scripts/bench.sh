#!/usr/bin/env bash
# Measures every operation of the utility against its schedule, the processor
# time it burns and how long the window cannot react, and the cost of starting
# the program beside a bare window; writes docs/benchmarks.md. Takes several
# minutes. Builds in Release (build-bench/) and draws the windows on a virtual X
# display. Options go to the program, for example
#   bash scripts/bench.sh --runs 5 --note "nothing else running"
#   bash scripts/bench.sh --only "Test All" --out /tmp/part.md
# Measure on a quiet machine: anything else running shows in the figures.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORVEX_BUILD_TESTS=ON \
  -DZORVEX_BUILD_BENCHMARKS=ON >/dev/null
cmake --build build-bench --target zorvex-bench -j "$(nproc)"

xvfb_pid=""
cleanup() { [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
# A virtual X display (install-deps.sh brings Xvfb), else Qt's offscreen platform.
if command -v Xvfb >/dev/null; then
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  read -r -t 10 display <&"$fd" || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
else
  export QT_QPA_PLATFORM=offscreen
fi

out=docs/benchmarks.md
for arg in "$@"; do [ "$arg" != --out ] || out=""; done
export ZORVEX_PYTHON=/usr/bin/python3
# A session bus, as every desktop has one; the stand-in NetworkManager gets a
# private system bus from the benchmark itself.
dbus-run-session -- ./build-bench/bench/zorvex-bench ${out:+--out "$out"} "$@"
[ -z "$out" ] || echo "Written: $out"
