#!/usr/bin/env bash
# Tries the utility on one machine, without a controller and without Wi-Fi:
# installs what is missing, builds, and runs the demonstration of
# scripts/demo.sh (simulated controller on COM5 and 127.0.0.1:54372 or a free
# port, stand-in NetworkManager reporting "Zorvex-Demo", scratch settings).
# Options are passed on to the simulator, for example
#   bash scripts/try-with-simulator.sh --interface wifi --protocol udp
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target zorvex zorvex-sim
exec bash scripts/demo.sh "$@"
