#!/usr/bin/env bash
# Runs the Ansible playbooks and the shell script of the fleet page against
# simulated devices on this machine: the first run must change the device,
# the second must find it unchanged.
#   fleet.sh              the page docs/fleet.md with the build in build/
#                         (plexor and device-sim of build/portable)
#   fleet.sh --installed  the page the package installs, with the installed
#                         plexor and plexor-device-sim, as the user who runs
#                         it: their data folder ~/.local/share/plexor, as
#                         the page's defaults say (scripts/ci/package.sh runs
#                         it as an ordinary user)
set -euo pipefail
work=$(mktemp -d)
if [ "${1:-}" = "--installed" ]; then
    page=/usr/share/doc/plexor/fleet.md
    plexor=plexor
    sim="plexor-device-sim"
    data_dir="${XDG_DATA_HOME:-$HOME/.local/share}/plexor"
else
    cd "$(dirname "$0")/../.."
    page=docs/fleet.md
    portable=$(realpath build/portable)
    for program in plexor device-sim; do
        [ -x "$portable/$program" ] || { echo "fleet: $portable/$program is missing; build first" >&2; exit 1; }
    done
    # plexor keeps its data beside itself in a folder it can write: a copy
    # in the work folder has its MASTER and PROJECTS there.
    cp "$portable/plexor" "$work/plexor"
    plexor=$work/plexor
    sim=$portable/device-sim
    data_dir=$work
fi
if ! command -v ansible-playbook > /dev/null; then
    apt-get -o DPkg::Lock::Timeout=300 update -qq
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 install -y -qq ansible-core > /dev/null
fi

sim_pids=()
# The simulated devices' free names in the work folder.
export XDG_RUNTIME_DIR=$work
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
    awk -v fence='```'"$1" -v want="$2" '$0 == fence { n++; inside = (n == want); next } /^```/ { inside = 0 } inside' "$page"
}
Page_Block yaml 1 > "$work/update_devices.yml"
Page_Block yaml 2 > "$work/provision_line.yml"
Page_Block sh 2 > "$work/provision_line.sh"
# Test firmware in the data folder's MASTER, where plexor looks for it.
mkdir -p "$data_dir/MASTER"
head -c 4096 /dev/urandom > "$data_dir/MASTER/sim48270.sim"
"$plexor" config new line1 > /dev/null
"$plexor" config set line1 Device_Type_Type=0 Port_0_Devices=3

"$sim" --link "$work/ttySIM0" --dump-dir "$work" > "$work/sim.out" &
sim_pids+=($!)
for _ in $(seq 100); do [ -e "$work/ttySIM0" ] && break; sleep 0.05; done
[ -e "$work/ttySIM0" ] || { echo "fleet: device-sim did not start" >&2; cat "$work/sim.out" >&2; exit 1; }

# The devices by their configuration's name, the program and the data
# folder as the page's variables (the installed defaults need none).
devices="{\"devices\": [{\"target\": \"$work/ttySIM0\", \"project\": \"line1\"}]}"
run_playbook() {
    ANSIBLE_NOCOLOR=1 ANSIBLE_LOCALHOST_WARNING=0 ansible-playbook -i localhost, "$work/update_devices.yml" \
        -e "plexor=$plexor" -e "data_dir=$data_dir" -e "$devices" | tee "$work/play.out"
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
head -c 4096 /dev/urandom > "$data_dir/MASTER/Sim48270K.sim"
# The template as the page makes it.
# shellcheck disable=SC2016 # $plexor is the template script's own
Page_Block sh 1 | sed 's|^plexor |"$plexor" |' > "$work/template.sh"
grep -q 'config set line-template' "$work/template.sh" || { echo "fleet: the page's template commands changed" >&2; exit 1; }
plexor=$plexor sh -eu "$work/template.sh" > /dev/null
"$plexor" config set line-template Port_0_Devices=3
template="$data_dir/PROJECTS/line-template"
template_before=$(sha256sum < "$template/ParGen.xml")
targets=()
addresses=(10.0.0.21 10.0.0.22 10.0.0.23 10.0.0.24)
for n in 1 2 3 4; do
    mkdir "$work/eth$n"
    # Started as the page says: free names and free ports.
    "$sim" --udp 127.0.0.1:0 > "$work/eth$n/sim.out" &
    sim_pids+=($!)
    for _ in $(seq 100); do grep -q '^udp ' "$work/eth$n/sim.out" && break; sleep 0.05; done
    udp=$(sed -n 's/^udp //p' "$work/eth$n/sim.out")
    [ -n "$udp" ] || { echo "fleet: device-sim $n did not start its Ethernet side" >&2; cat "$work/eth$n/sim.out" >&2; exit 1; }
    targets+=("$udp")
done
line_devices=$(for n in 0 1 2 3; do printf '{"target": "%s", "address": "%s"}\n' "${targets[$n]}" "${addresses[$n]}"; done | paste -sd,)
run_line_playbook() {
    ANSIBLE_NOCOLOR=1 ANSIBLE_LOCALHOST_WARNING=0 ansible-playbook -i localhost, "$work/provision_line.yml" \
        -e "plexor=$plexor" -e "data_dir=$data_dir" -e "work_dir=$work/line" \
        -e "{\"devices\": [$line_devices]}" | tee "$work/play.out"
}
run_line_playbook
[ "$(grep -c ': changed"' "$work/play.out")" = 4 ] || { echo "fleet: the first line run did not change all four devices" >&2; exit 1; }
run_line_playbook
[ "$(grep -c ': unchanged"' "$work/play.out")" = 4 ] || { echo "fleet: the second line run changed a device again" >&2; exit 1; }
grep -q "changed=0" "$work/play.out" || { echo "fleet: the recap counts a change on an unchanged line" >&2; exit 1; }

devices_pairs=$(for n in 0 1 2 3; do printf '%s=%s ' "${targets[$n]}" "${addresses[$n]}"; done)
PLEXOR="$plexor" PLEXOR_DATA="$data_dir" DEVICES="$devices_pairs" sh "$work/provision_line.sh"

# Each device read back holds its own address; the template is unchanged.
for n in 0 1 2 3; do
    "$plexor" read --ip "${targets[$n]}" "read$n" 2> /dev/null
    held=$("$plexor" config show "read$n" | sed -n 's/^Ethernet_IP[1-4] = //p' | paste -sd.)
    [ "$held" = "${addresses[$n]}" ] || { echo "fleet: ${targets[$n]} holds $held, not ${addresses[$n]}" >&2; exit 1; }
done
[ "$(sha256sum < "$template/ParGen.xml")" = "$template_before" ] || { echo "fleet: the template was changed" >&2; exit 1; }
echo "fleet: line playbook OK (four devices changed, then unchanged, each with its own address)"
