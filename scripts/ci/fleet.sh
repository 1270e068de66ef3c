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
sim_pid=
cleanup() {
    if [ -n "$sim_pid" ]; then kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# The playbook is the one the page shows. The quotes keep sed's $ and the
# backticks of the fence literal, as meant.
# shellcheck disable=SC2016
sed -n '/^```yaml$/,/^```$/p' docs/fleet.md | sed '1d;$d' > "$work/update_devices.yml"
mkdir -p "$work/MASTER" "$work/PROJECTS/line1"
head -c 4096 /dev/urandom > "$work/MASTER/sim48270.sim"
printf '<Par_Gen><Device_Type_Type>0</Device_Type_Type><Port_0_Devices><Device>3</Device></Port_0_Devices><Port_1_Devices/></Par_Gen>' \
    > "$work/PROJECTS/line1/ParGen.xml"
# plexor takes its firmware from MASTER beside the program: a copy of the
# program in the work folder finds the test firmware there.
cp "$portable/plexor" "$work/plexor"

"$portable/device-sim" --link "$work/ttySIM0" --dump-dir "$work" > "$work/sim.out" &
sim_pid=$!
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
