#!/usr/bin/env bash
# Installs what is missing, builds the utility and starts it: on your settings
# when a Wi-Fi network is connected, otherwise (or with --demo) the
# demonstration with the controller simulator (see scripts/launch.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target zorvex zorvex-sim zorvex-wifi-name
exec bash scripts/launch.sh "$@"
