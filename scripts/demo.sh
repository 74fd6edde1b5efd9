#!/usr/bin/env bash
# The demonstration, with programs already built (ZORVEX_BUILD_DIR, default
# build/): a simulated controller (serial on a pseudo-terminal mapped as COM5,
# TCP and UDP on 127.0.0.1:54372, or on a free port when another program holds
# that one) and a stand-in NetworkManager on a private bus that reports the Wi-Fi
# network "Zorvex-Demo", then the utility. Settings go to a scratch folder. When
# the utility closes (or this script is interrupted), everything started here
# ends and the scratch folder is removed. Arguments go to the simulator, for
# example --interface wifi --protocol udp. ZORVEX_DEMO_REASON, when set, starts
# the one line that says what is starting (scripts/launch.sh sets it).
#
# zorvexctl reaches the demonstration only with its settings folder and private
# bus: a line names a file to source in another terminal, and --shell
# (before the simulator's arguments) runs a shell in that environment here;
# leaving it ends the demonstration.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZORVEX_BUILD_DIR:-build}
shell=0
if [ "${1:-}" = "--shell" ]; then
  shell=1
  shift
fi

ssid="Zorvex-Demo"

# The controller's usual port, unless another program holds it on TCP or UDP (a
# second demonstration, a real service): then a free one below the range the
# system hands out to outgoing connections, so that none of those takes it
# before the simulator does.
wanted=54372
port=$(/usr/bin/python3 - "$wanted" <<'PY'
import random, socket, sys
def free(port):
    tcp = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    try:
        # As the simulator listens: a closed connection still waiting out its
        # time does not hold the port.
        tcp.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        tcp.bind(('127.0.0.1', port))
        udp.bind(('127.0.0.1', port))
        return True
    except OSError:
        return False
    finally:
        tcp.close()
        udp.close()
wanted = int(sys.argv[1])
candidates = [wanted] + random.sample(range(20000, 32768), 200)
print(next((p for p in candidates if free(p)), 0))
PY
)
if [ "$port" = 0 ]; then
  echo "No free port on 127.0.0.1 for the controller simulator." >&2
  exit 1
fi
where="controller on COM5 and 127.0.0.1:$port"
[ "$port" = "$wanted" ] || where="$where, as $wanted is in use"
ends="closing the utility ends it"
[ "$shell" = 0 ] || ends="leaving the shell it starts ends it"
if [ -n "${ZORVEX_DEMO_REASON:-}" ]; then
  echo "$ZORVEX_DEMO_REASON: starting the demonstration (simulated network \"$ssid\", $where; $ends)."
else
  echo "Starting the demonstration (simulated network \"$ssid\", $where; $ends)."
fi

work=$(mktemp -d)
export XDG_CONFIG_HOME="$work/config"
settings="$XDG_CONFIG_HOME/Tarvelle/Zorvex"
mkdir -p "$settings/ports"
# The simulator's address, so that Test Wi-Fi finds it; the rest is left to you.
printf '[%s]\nHostStr=127.0.0.1\nPort=%s\nComPort=5\n' "$ssid" "$port" >"$settings/Zorva.ini"

pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  # Children first, so the simulator has removed its COM5 link before the folder goes.
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP
# Should this script be killed outright (its trap cannot run then), each
# process it started is sent SIGTERM by the system, so none is left behind
# holding the simulator's port or a bus.
tied=(setpriv --pdeathsig TERM)

mkfifo "$work/bus"
"${tied[@]}" dbus-daemon --session --nofork --print-address=1 >"$work/bus" 2>/dev/null &
pids+=("$!")
read -r -t 10 DBUS_SYSTEM_BUS_ADDRESS <"$work/bus" || true
[ -n "$DBUS_SYSTEM_BUS_ADDRESS" ] || { echo "The private D-Bus did not start." >&2; exit 1; }
export DBUS_SYSTEM_BUS_ADDRESS

# What zorvexctl needs to see the demonstration: its settings folder (with the
# simulator's address) and its private bus (with the network "Zorvex-Demo").
environment="$work/environment"
printf 'export XDG_CONFIG_HOME=%q DBUS_SYSTEM_BUS_ADDRESS=%q PATH=%q:"$PATH"\n' \
  "$XDG_CONFIG_HOME" "$DBUS_SYSTEM_BUS_ADDRESS" "$(cd "$build/cli" && pwd)" >"$environment"

"${tied[@]}" /usr/bin/python3 -m dbusmock --template networkmanager >/dev/null 2>&1 &
pids+=("$!")
/usr/bin/python3 - "$ssid" <<'PY'
import sys, time, dbus
ssid = sys.argv[1]
bus = dbus.SystemBus()
for _ in range(100):
    if bus.name_has_owner('org.freedesktop.NetworkManager'):
        break
    time.sleep(0.1)
else:
    sys.exit('the stand-in NetworkManager did not start')
mock = dbus.Interface(bus.get_object('org.freedesktop.NetworkManager',
                                     '/org/freedesktop/NetworkManager'),
                      'org.freedesktop.DBus.Mock')
device = mock.AddWiFiDevice('wlan0', 'wlan0', dbus.UInt32(30))
ap = mock.AddAccessPoint(device, 'demo_ap', ssid, '02:00:00:00:00:01',
                         dbus.UInt32(2), dbus.UInt32(2437), dbus.UInt32(54000),
                         dbus.Byte(80), dbus.UInt32(0))
connection = mock.AddWiFiConnection(device, 'demo', ssid, '')
mock.AddActiveConnection([device], connection, ap, 'demo_active', dbus.UInt32(2))
PY

"${tied[@]}" "$build/tools/zorvex-sim" --ports "$settings/ports" --com 5 --tcp "$port" --udp "$port" "$@" &
sim=$!
pids+=("$sim")
# The utility lists the ports folder when it starts: wait (bounded) for COM5.
for _ in $(seq 50); do
  [ -e "$settings/ports/COM5" ] || ! kill -0 "$sim" 2>/dev/null && break
  sleep 0.1
done
kill -0 "$sim" 2>/dev/null || { echo "The controller simulator did not start." >&2; exit 1; }

# In the background, so that a signal to this script reaches the trap at once.
"${tied[@]}" "$build/app/zorvex" &
pids=("$!" "${pids[@]}")
utility=$!
if [ "$shell" = 1 ]; then
  echo "A shell in the demonstration's environment: zorvexctl status, zorvexctl test-all, ...; exit ends it."
  status=0
  (. "$environment" && exec "${SHELL:-/bin/bash}") || status=$?
  exit "$status"
fi
echo "From another terminal: . $environment   then zorvexctl status, zorvexctl test-all, ... reach this simulated controller, with these settings."
status=0
wait "$utility" || status=$?
exit "$status"
