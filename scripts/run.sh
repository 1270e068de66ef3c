#!/usr/bin/env bash
# Installs what is missing, builds the programs it starts (the configurator,
# the two updaters the configurator starts, the simulated device) and starts
# the configurator from the portable folder, with a simulated device beside
# it so that an update can be tried without hardware. The tests, benchmarks
# and screenshot programs are left to scripts/test.sh.
# Each step shows as one line; the whole output of the steps goes to a log,
# shown on failure.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p build
LOG="$PWD/build/run.log"
: > "$LOG"

Failed() {
    echo
    echo "Failed: $1. The last lines of the log ($LOG):" >&2
    tail -n 25 "$LOG" >&2
    echo "The whole log: $LOG" >&2
    exit 1
}

# On a terminal the build's percentage is rewritten in place; elsewhere
# (a log, CI) each tenth is a line of its own.
Show_Build_Progress() {
    local line percent shown=-1
    while IFS= read -r line; do
        printf '%s\n' "$line" >> "$LOG"
        [[ "$line" =~ ^\[\ *([0-9]+)%\] ]] || continue
        percent=${BASH_REMATCH[1]}
        if [ -t 1 ]; then
            [ "$percent" = "$shown" ] || printf '\r[3/4] building (%s%%)...' "$percent"
        elif [ $((percent / 10)) -ne $((shown < 0 ? -1 : shown / 10)) ]; then
            printf '[3/4] building (%s%%)...\n' "$percent"
        fi
        shown=$percent
    done
    if [ -t 1 ]; then echo; fi
}

echo "[1/4] installing packages..."
bash scripts/install-deps.sh >> "$LOG" 2>&1 || Failed "installing the packages"
echo "[2/4] configuring..."
cmake --preset release >> "$LOG" 2>&1 || Failed "configuring the build"
cmake --build build -j"$(nproc)" --target plexor_run_programs 2>&1 | Show_Build_Progress || Failed "building"
echo "[4/4] starting the simulated device and the configurator..."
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

# The configurator runs in a session of its own, so that Ctrl+C or a kill
# of this script ends all of it (with xvfb-run, also the virtual display).
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    cat <<TEXT
No display found (DISPLAY and WAYLAND_DISPLAY are not set): the configurator
runs on a virtual X display (xvfb-run), where its window cannot be seen.
To see the window, run this command in a desktop session, or log in with
"ssh -X" (or "ssh -Y") from a machine with a display.
End it with Ctrl+C here, or from another shell: kill $$
TEXT
    setsid xvfb-run -a "$CONFIGURATOR" &
else
    echo "Starting the configurator; closing its window ends this command (or Ctrl+C here)."
    setsid "$CONFIGURATOR" &
fi
APP_PID=$!
trap 'kill -TERM -- "-$APP_PID" 2>/dev/null' INT TERM
status=0
wait "$APP_PID" || status=$?
# After Ctrl+C or a kill, wait until the configurator has ended.
while kill -0 "$APP_PID" 2>/dev/null; do sleep 0.2; done
exit "$status"
