#!/usr/bin/env bash
# Runs the Ansible playbook of docs/fleet.md against a simulated device on
# this machine: the first run must change the device, the second must
# find it unchanged. Needs a build in build/ (plexor and device-sim).
set -euo pipefail
cd "$(dirname "$0")/../.."
portable=$(realpath build/portable)
for program in plexor device-sim; do
    [ -x "$portable/$program" ] || { echo "fleet: $portable/$program is missing; build first" >&2; exit 1; }
done
if ! command -v ansible-playbook > /dev/null; then
    apt-get -o DPkg::Lock::Timeout=300 update -qq
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 install -y -qq ansible-core > /dev/null
fi

work=$(mktemp -d)
sim_pids=()
cleanup() {
    for pid in "${sim_pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# The N-th fenced block of a language on the page: the playbooks and the
# script are the ones the page shows. The quotes keep the backticks of the
# fence literal, as meant.
# shellcheck disable=SC2016
Page_Block() {
    awk -v fence='```'"$1" -v want="$2" '$0 == fence { n++; inside = (n == want); next } /^```/ { inside = 0 } inside' docs/fleet.md
}
Page_Block yaml 1 > "$work/update_devices.yml"
Page_Block yaml 2 > "$work/provision_line.yml"
Page_Block sh 1 > "$work/provision_line.sh"
mkdir -p "$work/MASTER" "$work/PROJECTS/line1"
head -c 4096 /dev/urandom > "$work/MASTER/sim48270.sim"
printf '<Par_Gen><Device_Type_Type>0</Device_Type_Type><Port_0_Devices><Device>3</Device></Port_0_Devices><Port_1_Devices/></Par_Gen>' \
    > "$work/PROJECTS/line1/ParGen.xml"
# plexor takes its firmware from MASTER beside the program: a copy of the
# program in the work folder finds the test firmware there.
cp "$portable/plexor" "$work/plexor"

"$portable/device-sim" --link "$work/ttySIM0" --dump-dir "$work" > "$work/sim.out" &
sim_pids+=($!)
for _ in $(seq 100); do [ -e "$work/ttySIM0" ] && break; sleep 0.05; done
[ -e "$work/ttySIM0" ] || { echo "fleet: device-sim did not start" >&2; cat "$work/sim.out" >&2; exit 1; }

devices="{\"devices\": [{\"target\": \"$work/ttySIM0\", \"project\": \"$work/PROJECTS/line1\"}]}"
run_playbook() {
    ANSIBLE_NOCOLOR=1 ANSIBLE_LOCALHOST_WARNING=0 ansible-playbook -i localhost, "$work/update_devices.yml" \
        -e "plexor=$work/plexor" -e "$devices" | tee "$work/play.out"
}

run_playbook
grep -q "ttySIM0: changed" "$work/play.out" || { echo "fleet: the first run did not change the device" >&2; exit 1; }
grep -q "changed=1" "$work/play.out" || { echo "fleet: the recap does not count the change" >&2; exit 1; }
run_playbook
grep -q "ttySIM0: unchanged" "$work/play.out" || { echo "fleet: the second run changed the device again" >&2; exit 1; }
grep -q "changed=0" "$work/play.out" || { echo "fleet: the recap counts a change on an unchanged device" >&2; exit 1; }
echo "fleet: playbook OK (changed, then unchanged)"

# The line: four simulated Ethernet devices provisioned from one template,
# each with its own address.
head -c 4096 /dev/urandom > "$work/MASTER/Sim48270K.sim"
"$work/plexor" config new line-template > /dev/null
template="$work/PROJECTS/line-template"
"$work/plexor" config set "$template" Device_Type_Type=1 Ethernet_SM=255.255.255.0 Ethernet_GAT=10.0.0.1 \
    Ethernet_EN_GAT=1 Port_0_Devices=3
template_before=$(sha256sum < "$template/ParGen.xml")
targets=()
addresses=(10.0.0.21 10.0.0.22 10.0.0.23 10.0.0.24)
for n in 1 2 3 4; do
    mkdir "$work/eth$n"
    "$portable/device-sim" --link "$work/eth$n/tty" --dump-dir "$work/eth$n" --udp 127.0.0.1:0 --udp-app-port 0 \
        > "$work/eth$n/sim.out" &
    sim_pids+=($!)
    for _ in $(seq 100); do grep -q '^udp ' "$work/eth$n/sim.out" && break; sleep 0.05; done
    udp=$(sed -n 's/^udp //p' "$work/eth$n/sim.out")
    [ -n "$udp" ] || { echo "fleet: device-sim $n did not start its Ethernet side" >&2; cat "$work/eth$n/sim.out" >&2; exit 1; }
    targets+=("$udp")
done
line_devices=$(for n in 0 1 2 3; do printf '{"target": "%s", "address": "%s"}\n' "${targets[$n]}" "${addresses[$n]}"; done | paste -sd,)
run_line_playbook() {
    ANSIBLE_NOCOLOR=1 ANSIBLE_LOCALHOST_WARNING=0 ansible-playbook -i localhost, "$work/provision_line.yml" \
        -e "plexor=$work/plexor" -e "template=$template" -e "work_dir=$work/line" \
        -e "{\"devices\": [$line_devices]}" | tee "$work/play.out"
}
run_line_playbook
[ "$(grep -c ': changed"' "$work/play.out")" = 4 ] || { echo "fleet: the first line run did not change all four devices" >&2; exit 1; }
run_line_playbook
[ "$(grep -c ': unchanged"' "$work/play.out")" = 4 ] || { echo "fleet: the second line run changed a device again" >&2; exit 1; }
grep -q "changed=0" "$work/play.out" || { echo "fleet: the recap counts a change on an unchanged line" >&2; exit 1; }

devices_pairs=$(for n in 0 1 2 3; do printf '%s=%s ' "${targets[$n]}" "${addresses[$n]}"; done)
PLEXOR="$work/plexor" TEMPLATE="$template" DEVICES="$devices_pairs" sh "$work/provision_line.sh"

# Each device read back holds its own address; the template is unchanged.
for n in 0 1 2 3; do
    "$work/plexor" read --ip "${targets[$n]}" "$work/read$n" 2> /dev/null
    held=$("$work/plexor" config show "$work/read$n" | sed -n 's/^Ethernet_IP[1-4] = //p' | paste -sd.)
    [ "$held" = "${addresses[$n]}" ] || { echo "fleet: ${targets[$n]} holds $held, not ${addresses[$n]}" >&2; exit 1; }
done
[ "$(sha256sum < "$template/ParGen.xml")" = "$template_before" ] || { echo "fleet: the template was changed" >&2; exit 1; }
echo "fleet: line playbook OK (four devices changed, then unchanged, each with its own address)"
