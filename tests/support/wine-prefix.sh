#!/bin/sh
# A Wine prefix for the Windows tests, that knows none of this machine's
# serial ports and keeps one server for the whole run.
#
#   wine-prefix.sh start PREFIX [OWNER]  a fresh prefix, started: when this
#                                        returns, the test may edit its ports
#   wine-prefix.sh check PREFIX          fails naming each COM port of the
#                                        prefix that leads to a device of
#                                        this machine
#   wine-prefix.sh stop PREFIX           check, then end the server
#
# Each time its server starts, Wine rebuilds the port list, the volatile key
# HKLM\HARDWARE\DEVICEMAP\SERIALCOMM and the links dosdevices/com*, from the
# machine's own devices (COM1 is /dev/ttyS0), and it does so asynchronously.
# So one server serves the whole run (wineserver -p), started before
# anything else, and the prefix is ready once the mount manager, which does
# the rebuild, is running; then the machine's ports are taken away. A test
# that edits the port list after that races with nothing, and a program that
# tries every port finds only the test's own.
# With OWNER (a process id), the server also ends when that process does, so
# that a test killed outright leaves no server behind.
# WINE and WINESERVER name the programs (default: wine, wineserver). The
# server and Wine's services keep the environment they are started with (the
# display, if any): the tests' device guard, preloaded, refuses and records the
# opens the server would make for the tests' programs.
set -eu

command=$1
WINEPREFIX=$2
owner=${3:-}
wine=${WINE:-wine}
wineserver=${WINESERVER:-wineserver}
key='HKLM\HARDWARE\DEVICEMAP\SERIALCOMM'
tab=$(printf '\t')
# No offer to install Mono or Gecko: nothing here needs them.
WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES

case $WINEPREFIX in
/?*) ;;
*) echo "wine-prefix.sh: the prefix must be an absolute path: $WINEPREFIX" >&2; exit 2 ;;
esac

is_machine_device() {
  case $(readlink -f "$1" 2>/dev/null) in
  /dev/ttyS* | /dev/ttyUSB* | /dev/ttyACM*) return 0 ;;
  *) return 1 ;;
  esac
}

# The port list's values, one a line: name, a tab, the port (COM5).
registry_ports() {
  "$wine" reg query "$key" 2>/dev/null </dev/null | tr -d '\r' |
    awk -F '    ' '$3 == "REG_SZ" { print $2 "\t" $4 }'
}

# The dosdevices link of a port name (COM5 -> .../dosdevices/com5).
port_link() {
  echo "$WINEPREFIX/dosdevices/$(echo "$1" | tr 'A-Z' 'a-z')"
}

# Whether a Wine process (the server, a service, a program) of this prefix
# still runs.
prefix_busy() {
  local proc exe
  for proc in /proc/[0-9]*; do
    exe=$(readlink "$proc/exe" 2>/dev/null) || continue
    case ${exe##*/} in wine*) ;; *) continue ;; esac
    tr '\0' '\n' <"$proc/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && return 0
  done
  return 1
}

# Waits until the mount manager runs, or gives up after a few minutes.
wait_until_started() {
  tries=0
  until "$wine" sc query mountmgr 2>/dev/null </dev/null | grep -q RUNNING; do
    tries=$((tries + 1))
    if [ $tries -gt 300 ]; then
      echo "wine-prefix.sh: Wine's mount manager did not start in $WINEPREFIX" >&2
      return 1
    fi
    sleep 1
  done
}

# Removes the links and the port list's values that lead to the machine's
# devices (a fresh prefix's only ports).
forget_machine_ports() {
  ports=$(registry_ports)
  while IFS="$tab" read -r name port; do
    if [ -n "$name" ] && is_machine_device "$(port_link "$port")"; then
      "$wine" reg delete "$key" /v "$name" /f >/dev/null 2>&1 </dev/null
    fi
  done <<EOF
$ports
EOF
  for link in "$WINEPREFIX"/dosdevices/com*; do
    if [ -L "$link" ] && is_machine_device "$link"; then
      rm -f "$link"
    fi
  done
}

check() {
  found=0
  for link in "$WINEPREFIX"/dosdevices/com*; do
    if [ -L "$link" ] && is_machine_device "$link"; then
      echo "$link leads to this machine's $(readlink -f "$link")" >&2
      found=1
    fi
  done
  ports=$(registry_ports)
  while IFS="$tab" read -r name port; do
    if [ -n "$name" ] && is_machine_device "$(port_link "$port")"; then
      echo "the port list's $name is $port, this machine's $(readlink -f "$(port_link "$port")")" >&2
      found=1
    fi
  done <<EOF
$ports
EOF
  [ $found = 0 ] || echo "wine-prefix.sh: $WINEPREFIX knows this machine's serial ports" >&2
  return $found
}

case $command in
start)
  # The server of an earlier run (its watcher ends it a moment after that
  # run's test) and its services may still be writing into the prefix: they
  # have ended, or ten seconds have passed, before the prefix is removed.
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w 2>/dev/null || true
  for _ in $(seq 100); do
    prefix_busy || break
    sleep 0.1
  done
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  # Wine's server and services outlive this script: they must not hold its
  # output open (CTest, or a caller reading it, would wait for them).
  log=$WINEPREFIX.log
  "$wineserver" -p </dev/null >"$log" 2>&1
  if [ -n "$owner" ]; then
    (tail --pid="$owner" -f /dev/null; "$wineserver" -k) </dev/null >/dev/null 2>&1 &
  fi
  # The first program of a new server makes the prefix and starts Wine's
  # services; it returns once the prefix is made.
  if ! (cd "$WINEPREFIX" && "$wine" cmd /c exit) </dev/null >>"$log" 2>&1 ||
    [ ! -d "$WINEPREFIX/drive_c/windows" ]; then
    echo "wine-prefix.sh: Wine made no prefix in $WINEPREFIX:" >&2
    tail -n 20 "$log" >&2
    exit 1
  fi
  wait_until_started
  forget_machine_ports
  check
  ;;
check) check ;;
stop)
  status=0
  check || status=$?
  "$wineserver" -k 2>/dev/null || true
  exit $status
  ;;
*)
  echo "usage: wine-prefix.sh start|check|stop PREFIX [OWNER]" >&2
  exit 2
  ;;
esac
