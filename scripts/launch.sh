#!/usr/bin/env bash
# Starts what was built (ZORVEX_BUILD_DIR, default build/): the utility on your
# own settings when NetworkManager reports a connected Wi-Fi network, otherwise
# (or with --demo) the demonstration of scripts/demo.sh, which needs no Wi-Fi and
# no controller. scripts/start.sh builds first and then runs this.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZORVEX_BUILD_DIR:-build}

demo=0
for arg in "$@"; do
  case "$arg" in
    --demo) demo=1 ;;
    *)
      echo "usage: $0 [--demo]" >&2
      exit 2
      ;;
  esac
done

# The same question the utility asks at start-up, answered the same way.
if [ "$demo" = 0 ] && network=$("$build/tools/zorvex-wifi-name" 2>/dev/null); then
  echo "Connected to Wi-Fi network \"$network\": starting the utility on your settings."
  exec "$build/app/zorvex"
fi

if [ "$demo" = 1 ]; then
  why="--demo"
else
  why="No connected Wi-Fi network"
fi
# The demonstration says it is starting, with the port it found free.
ZORVEX_DEMO_REASON=$why exec bash scripts/demo.sh
