#!/usr/bin/env bash
# Wall time of plexor runs against paced simulated devices (115200 baud):
# one update, N updates at once, and --if-different on unchanged devices.
#   tools/bench/bench_fleet.sh [BUILD_DIR] [N] [FIRMWARE_KIB]
set -euo pipefail
build=$(realpath "${1:-build}")
n=${2:-8}
kib=${3:-64}
portable=$build/portable
work=$(mktemp -d)
sims=()
cleanup() {
    for pid in "${sims[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/MASTER" "$work/proj"
# plexor takes its firmware from MASTER beside the program.
cp "$portable/plexor" "$work/plexor"
head -c $((kib * 1024)) /dev/urandom > "$work/MASTER/sim48270.sim"
printf '<Par_Gen><Device_Type_Type>0</Device_Type_Type><Port_0_Devices><Device>3</Device><Device>17</Device></Port_0_Devices><Port_1_Devices><Device>5</Device></Port_1_Devices></Par_Gen>' > "$work/proj/ParGen.xml"
for i in $(seq 1 "$n"); do
    "$portable/device-sim" --link "$work/tty$i" --pace --dump-dir "$work" > "$work/sim$i.out" &
    sims+=($!)
done
for i in $(seq 1 "$n"); do
    until [ -e "$work/tty$i" ]; do sleep 0.05; done
done

run() { # label, then plexor's arguments
    local label=$1; shift
    local start end
    start=$(date +%s.%N)
    "$work/plexor" "$@" > "$work/out.json" || { echo "$label: exit $?" >&2; tail -1 "$work/out.json" >&2; }
    end=$(date +%s.%N)
    printf '%-44s %6.2f s\n' "$label" "$(echo "$end - $start" | bc)"
}

ports=()
for i in $(seq 1 "$n"); do ports+=(--port "$work/tty$i"); done
cd "$work"
run "1 update with read-back" update --port "$work/tty1" proj
run "$n updates at once with read-back" update "${ports[@]}" proj
run "1 update --if-different, device unchanged" update --if-different --port "$work/tty1" proj
run "$n updates --if-different, devices unchanged" update --if-different "${ports[@]}" proj
