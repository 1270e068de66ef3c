#!/usr/bin/env bash
# Time of `plexor image` on a full configuration (both ID lists at 251
# IDs), as the mean of RUNS runs of the program, start-up included.
#   tools/bench/bench_image.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-100}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ids() { for i in $(seq 0 250); do printf '<Device>%d</Device>' "$i"; done; }
printf '<Par_Gen><Device_Type_Type>2</Device_Type_Type><Port_1_Devices>%s</Port_1_Devices><Port_0_Devices>%s</Port_0_Devices><Port_Master_TO>65000</Port_Master_TO><Ethernet_EN_GAT>1</Ethernet_EN_GAT></Par_Gen>' \
    "$(ids)" "$(ids)" > "$work/ParGen.xml"
"$build/portable/plexor" image "$work" > /dev/null
start=$(date +%s%N)
for _ in $(seq "$runs"); do "$build/portable/plexor" image "$work" > /dev/null; done
end=$(date +%s%N)
echo "plexor image, full configuration, whole program: $(( (end - start) / runs / 1000 )) us per run (mean of $runs)"
start=$(date +%s%N)
for _ in $(seq "$runs"); do /bin/true; done
end=$(date +%s%N)
echo "/bin/true on this machine, for comparison: $(( (end - start) / runs / 1000 )) us per run"
if [ -x "$build/tools/bench/plexor_image_bench" ]; then "$build/tools/bench/plexor_image_bench" "$work" "$runs"; fi
