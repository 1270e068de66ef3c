#!/usr/bin/env bash
# Installs what is missing, builds, and starts the configurator from the
# portable folder, with a simulated device beside it so that an update can
# be tried without hardware.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
PORTABLE="$PWD/build/portable"
CONFIGURATOR="$PORTABLE/Plexor_ZoderaDavazi2VivazoDuvizArova"

# The simulated device: its serial port appears at SIM_PORT, its memory is
# dumped into SIM_DIR when the configurator ends.
SIM_DIR="${PLEXOR_SIM_DIR:-/tmp/plexor-device}"
SIM_PORT="$SIM_DIR/ttySIM0"
SIM_UDP="127.0.0.1:2008"

# Firmware files for the simulated device: fixed patterns, so that a dump
# can be compared with them. Files already in MASTER are never replaced.
Write_Pattern() {   # file, length, multiplier, offset
    local hex="" byte i
    for ((i = 0; i < $2; i++)); do
        printf -v byte '\\x%02x' $(( (i * $3 + $4) & 255 ))
        hex+=$byte
    done
    printf '%b' "$hex" > "$1"
}
mkdir -p "$PORTABLE/MASTER" "$SIM_DIR"
[ -e "$PORTABLE/MASTER/sim48270.sim" ] || Write_Pattern "$PORTABLE/MASTER/sim48270.sim" 8192 7 3
[ -e "$PORTABLE/MASTER/Sim48270K.sim" ] || Write_Pattern "$PORTABLE/MASTER/Sim48270K.sim" 8192 13 5

# Starts the simulator in the background with the given extra options and
# waits until it has printed its port; false when it did not come up.
Start_Sim() {
    "$PORTABLE/device-sim" --link "$SIM_PORT" --pace --dump-dir "$SIM_DIR" \
        --log "$SIM_DIR/exchanges.log" "$@" > "$SIM_DIR/device-sim.out" 2>&1 &
    SIM_PID=$!
    for _ in $(seq 50); do
        [ "$(head -n 1 "$SIM_DIR/device-sim.out" 2>/dev/null)" = "$SIM_PORT" ] && return 0
        kill -0 "$SIM_PID" 2>/dev/null || return 1
        sleep 0.1
    done
    kill "$SIM_PID" 2>/dev/null
    return 1
}
SIM_PID=""
# Ended with the configurator; it dumps its memory on the way out.
trap '[ -n "$SIM_PID" ] && kill "$SIM_PID" 2>/dev/null; wait 2>/dev/null || true' EXIT
SIM_HELP=$("$PORTABLE/device-sim" --help 2>&1 || true)
# With the Ethernet boot loader where this simulator has one and its port
# is free; else the serial side alone.
if [[ "$SIM_HELP" == *--udp* ]] && Start_Sim --udp "$SIM_UDP"; then
    SIM_READY=1
elif SIM_UDP="" && Start_Sim; then
    SIM_READY=1
else
    SIM_READY=0
fi
if [ "$SIM_READY" = 1 ]; then
    echo "Simulated device ready."
    echo "  Serial update: type this port into the update dialog's port box: $SIM_PORT"
    if [ -n "$SIM_UDP" ]; then
        echo "  Ethernet update: type the address 127.0.0.1 (boot loader on $SIM_UDP)"
    fi
    echo "  When the configurator ends, the device's memory is in $SIM_DIR/section0.bin (firmware)"
    echo "  and $SIM_DIR/section1.bin (configuration)."
else
    echo "The simulated device did not start (see $SIM_DIR/device-sim.out); updates need a real device." >&2
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting the configurator on a virtual X display (Xvfb)."
    xvfb-run -a "$CONFIGURATOR"
else
    "$CONFIGURATOR"
fi
