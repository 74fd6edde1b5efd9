#!/usr/bin/env bash
# Installs what is missing, builds the utility and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target zorvex zorvex-sim
exec ./build/app/zorvex "$@"
