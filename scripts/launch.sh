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

# Without a display (a server, a CI box, a remote shell) the windows go to a
# virtual one, so the utility still starts; the line says where they are. It
# has its own session, so Ctrl+C in this terminal ends the utility (which saves)
# before its display, and it ends with this process, whichever program runs
# in it by then.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  setpriv --pdeathsig TERM setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp \
    3>"$fifo" >/dev/null 2>&1 &
  number=
  read -r -t 10 number <"$fifo" || true
  rm -f "$fifo"
  if [ -z "$number" ]; then
    echo "No display, and the virtual display (Xvfb) did not start: run this from a desktop session, or use build/cli/zorvexctl from a terminal." >&2
    exit 1
  fi
  export DISPLAY=":$number"
  # No desktop session either: without a session bus the toolkit would start
  # one of its own (dbus-launch), which would outlive the utility.
  [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || export DBUS_SESSION_BUS_ADDRESS=disabled:
  echo "No display: the windows go to a virtual display ($DISPLAY) that nobody sees; use a desktop session to work in them, or build/cli/zorvexctl from a terminal (for the demonstration, in the environment its line names, or run bash scripts/demo.sh --shell). Ctrl+C ends it."
fi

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
