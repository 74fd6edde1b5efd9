#!/usr/bin/env bash
# The demonstration, with programs already built (ZORVEX_BUILD_DIR, default
# build/): a simulated controller (serial on a pseudo-terminal mapped as COM5,
# TCP and UDP on 127.0.0.1:54372) and a stand-in NetworkManager on a private bus
# that reports the Wi-Fi network "Zorvex-Demo", then the utility. Settings go to
# a scratch folder. When the utility closes (or this script is interrupted),
# everything started here ends and the scratch folder is removed. Arguments go
# to the simulator, for example --interface wifi --protocol udp.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZORVEX_BUILD_DIR:-build}

ssid="Zorvex-Demo"
work=$(mktemp -d)
export XDG_CONFIG_HOME="$work/config"
settings="$XDG_CONFIG_HOME/Tarvelle/Zorvex"
mkdir -p "$settings/ports"
# The simulator's address, so that Test Wi-Fi finds it; the rest is left to you.
printf '[%s]\nHostStr=127.0.0.1\nPort=54372\nComPort=5\n' "$ssid" >"$settings/Zorva.ini"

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

bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
DBUS_SYSTEM_BUS_ADDRESS=$(sed -n 1p <<<"$bus")
pids+=("$(sed -n 2p <<<"$bus")")
export DBUS_SYSTEM_BUS_ADDRESS

/usr/bin/python3 -m dbusmock --template networkmanager >/dev/null 2>&1 &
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

"$build/tools/zorvex-sim" --ports "$settings/ports" --com 5 --tcp 54372 --udp 54372 "$@" &
sim=$!
pids+=("$sim")
# The utility lists the ports folder when it starts: wait (bounded) for COM5.
for _ in $(seq 50); do
  [ -e "$settings/ports/COM5" ] || ! kill -0 "$sim" 2>/dev/null && break
  sleep 0.1
done
kill -0 "$sim" 2>/dev/null || { echo "The controller simulator did not start." >&2; exit 1; }

# In the background, so that a signal to this script reaches the trap at once.
"$build/app/zorvex" &
pids=("$!" "${pids[@]}")
status=0
wait "$!" || status=$?
exit "$status"
