#!/usr/bin/env bash
# Checks every configuration export against docs/config-schema.json: a few
# configurations are made with 'plexor config', exported, checked, imported
# into a new folder and must give the same ParGen.xml bytes there. Needs a
# build in build/ (plexor) and python3-jsonschema.
set -euo pipefail
cd "$(dirname "$0")/../.."
portable=$(realpath build/portable)
[ -x "$portable/plexor" ] || { echo "config-schema: $portable/plexor is missing; build first" >&2; exit 1; }
schema=$(realpath docs/config-schema.json)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A copy of the program keeps its data (PROJECTS) in the work folder.
cp "$portable/plexor" "$work/plexor"
plexor="$work/plexor"

"$plexor" config new serial > /dev/null
"$plexor" config set "$work/PROJECTS/serial" Device_Type_Type=0 Port_Master_Serial=RS485 Port_0_Baud=9600 \
    Port_0_Devices=3,17,250 Port_1_Devices=07 Port_1_Par=EVEN Port_1_StopBits=1 Ethernet_IP3=abc
"$plexor" config new ethernet > /dev/null
"$plexor" config set "$work/PROJECTS/ethernet" Device_Type_Type=1 Ethernet_IP=10.0.0.21 \
    Ethernet_SM=255.255.0.0 Ethernet_GAT=10.0.0.1 Ethernet_EN_GAT=1 Port_Master_TO=65000
"$plexor" config new rs485 > /dev/null
"$plexor" config set "$work/PROJECTS/rs485" Device_Type_Type=2 Port_Master_Par=ODD Port_0_Devices=
"$plexor" config new fresh > /dev/null # no ParGen.xml: the values of a new configuration

exports=()
for project in "$work"/PROJECTS/*; do
    name=$(basename "$project")
    "$plexor" config export "$project" > "$work/$name.json"
    exports+=("$work/$name.json")
    [ -e "$project/ParGen.xml" ] || continue
    mkdir "$work/$name.imported"
    "$plexor" config import "$work/$name.json" "$work/$name.imported"
    cmp "$project/ParGen.xml" "$work/$name.imported/ParGen.xml" \
        || { echo "config-schema: $name does not come back to the same ParGen.xml" >&2; exit 1; }
done

# The schema must refuse what import refuses, or it checks nothing.
sed 's/"version": 1/"version": 2/' "$work/serial.json" > "$work/version2.json.bad"
sed 's/"Port_0_Baud": 3/"Port_0_Baud": 8/' "$work/serial.json" > "$work/baud8.json.bad"

python3 - "$schema" "${exports[@]}" "$work/version2.json.bad" "$work/baud8.json.bad" <<'PY'
import json
import sys

import jsonschema

with open(sys.argv[1]) as f:
    schema = json.load(f)
jsonschema.Draft7Validator.check_schema(schema)
validator = jsonschema.Draft7Validator(schema)
failed = False
for path in sys.argv[2:]:
    with open(path) as f:
        document = json.load(f)
    errors = list(validator.iter_errors(document))
    if path.endswith(".bad"):
        if not errors:
            print(f"config-schema: {path} should be refused", file=sys.stderr)
            failed = True
        continue
    for error in errors:
        print(f"config-schema: {path}: {error.message}", file=sys.stderr)
        failed = True
sys.exit(1 if failed else 0)
PY
echo "config-schema: ${#exports[@]} exports match docs/config-schema.json and import to the same bytes"
