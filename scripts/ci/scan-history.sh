#!/usr/bin/env bash
# Runs the examples of docs/scan.md and docs/history.md against simulated
# devices on this machine: two serial ones (one holding the configuration
# line1, one erased) and an Ethernet one on 127.0.0.1. The scan must find
# both serial boot loaders, the update from its targets file must write
# them, and the history must list those runs. Needs a build in build/.
set -euo pipefail
cd "$(dirname "$0")/../.."
portable=$(realpath build/portable)
for program in plexor device-sim; do
    [ -x "$portable/$program" ] || { echo "scan-history: $portable/$program is missing; build first" >&2; exit 1; }
done

work=$(mktemp -d)
sim_pids=()
cleanup() {
    for pid in "${sim_pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# The fenced sh blocks of a page, the paths of the page made this run's.
# The quotes keep the backticks of the fence literal, as meant.
# shellcheck disable=SC2016
Page_Examples() {   # page
    awk -v fence='```sh' '$0 == fence { inside = 1; next } /^```/ { inside = 0 } inside' "$1" \
        | sed -e "s|/tmp/plexor-device|$work|g" -e "s|--ip 127.0.0.1\\b|--ip 127.0.0.1:$udp_port|g"
}

# plexor keeps its data beside itself: a copy in the work folder finds the
# test firmware and configuration there, and keeps its journal there.
mkdir -p "$work/bin/MASTER" "$work/bin/PROJECTS/line1"
cp "$portable/plexor" "$work/bin/plexor"
head -c 4096 /dev/urandom > "$work/bin/MASTER/sim48270.sim"
printf '<Par_Gen><Device_Type_Type>0</Device_Type_Type><Port_0_Devices><Device>3</Device></Port_0_Devices><Port_1_Devices/></Par_Gen>' \
    > "$work/bin/PROJECTS/line1/ParGen.xml"
"$work/bin/plexor" image "$work/bin/PROJECTS/line1" > /dev/null

Start_Sim() {   # link, more options
    local link=$1
    shift
    "$portable/device-sim" --link "$link" --dump-dir "$work" "$@" > "$link.out" &
    sim_pids+=($!)
    for _ in $(seq 100); do [ -s "$link.out" ] && break; sleep 0.05; done
    [ -e "$link" ] || { echo "scan-history: device-sim did not start" >&2; cat "$link.out" >&2; exit 1; }
}
Start_Sim "$work/ttySIM0" --load1 "$work/bin/PROJECTS/line1/bin/bank.bin"
Start_Sim "$work/ttySIM1" --udp 127.0.0.1:0 --udp-app-port 0
for _ in $(seq 100); do grep -q '^udp ' "$work/ttySIM1.out" && break; sleep 0.05; done
udp_port=$(sed -n 's/^udp 127.0.0.1:\([0-9]*\)$/\1/p' "$work/ttySIM1.out")
[ -n "$udp_port" ] || { echo "scan-history: the Ethernet side did not start" >&2; exit 1; }

export PATH="$work/bin:$PATH"
for page in docs/scan.md docs/history.md; do
    echo "== the examples of $page"
    Page_Examples "$page" > "$work/examples.sh"
    (cd "$work" && bash -euo pipefail -x "$work/examples.sh") | tee "$work/$(basename "$page").out"
done

device_lines=$(grep -vc '^#' "$work/found.csv")
[ "$device_lines" -eq 2 ] || { echo "scan-history: found.csv names $device_lines devices, not 2" >&2; cat "$work/found.csv" >&2; exit 1; }
grep -q '"equal":true' "$work/scan.md.out" || { echo "scan-history: the device holding line1 was not found equal" >&2; exit 1; }
updates=$(plexor history --json --project line1 | grep -c '"operation":"update","configuration":"line1"')
[ "$updates" -eq 2 ] || { echo "scan-history: the history lists $updates updates of line1, not 2" >&2; exit 1; }
echo "scan-history: examples OK (2 serial boot loaders found, written and recorded)"
