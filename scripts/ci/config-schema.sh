#!/usr/bin/env bash
# Checks every configuration export against docs/config-schema.json: a few
# configurations are made with 'plexor config', exported, checked, imported
# into a new folder and must give the same ParGen.xml bytes there. Then the
# schema must judge every case of cli/tests/data/config_value_cases.json as
# 'plexor config import' does (the test suite feeds the same cases to set,
# import, export, a targets file and the dialog), and 'config show --json'
# must match the schema's config_show. Needs a build in build/ (plexor) and
# python3-jsonschema.
set -euo pipefail
cd "$(dirname "$0")/../.."
portable=$(realpath build/portable)
[ -x "$portable/plexor" ] || { echo "config-schema: $portable/plexor is missing; build first" >&2; exit 1; }
schema=$(realpath docs/config-schema.json)
cases=$(realpath cli/tests/data/config_value_cases.json)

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
sed 's/"version": 1,/"version": 1, "version": 1,/' "$work/serial.json" > "$work/version-twice.json.bad"
sed 's/"Port_0_Baud": 3/"Port_0_Baud": 2.9999999999999999999/' "$work/serial.json" > "$work/rounded.json.bad"
"$plexor" config show --json "$work/PROJECTS/serial" > "$work/serial.show"
"$plexor" config show --json "$work/PROJECTS/fresh" > "$work/fresh.show"

# Each case of the table, as a document, and what import makes of it.
mkdir "$work/cases"
python3 - "$cases" "$work/cases" <<'PY'
import json
import sys

with open(sys.argv[1]) as f:
    table = json.load(f)
for case in table["cases"]:
    text = ('{"format": "plexor-configuration", "version": 1, "parameters": {"Device_Type_Type": 0, "%s": %s}}'
            % (case["parameter"], case["json"]))
    suffix = ".json" if case["valid"] else ".json.bad"
    with open(f"{sys.argv[2]}/{case['name']}{suffix}", "w") as f:
        f.write(text)
PY
for document in "$work"/cases/*; do
    mkdir "$work/import"
    status=0
    "$plexor" config import "$document" "$work/import" 2> /dev/null || status=$?
    rm -rf "$work/import"
    case "$document:$status" in
        *.bad:2|*.json:0) ;;
        *) echo "config-schema: import of $document ended with $status" >&2; exit 1 ;;
    esac
done

python3 - "$schema" "${exports[@]}" "$work"/*.bad "$work"/cases/* "$work"/*.show <<'PY'
import json
import sys

import jsonschema


def refuse_twice(pairs):
    keys = [key for key, _ in pairs]
    twice = {key for key in keys if keys.count(key) > 1}
    if twice:
        raise ValueError(f"a key given twice: {sorted(twice)}")
    return dict(pairs)


def refuse_fraction(literal):
    raise ValueError(f"a number with a fraction or an exponent: {literal}")


def read(path):
    """The document as 'plexor config import' reads it: no key twice, whole numbers only."""
    with open(path) as f:
        return json.load(f, object_pairs_hook=refuse_twice, parse_float=refuse_fraction)


with open(sys.argv[1]) as f:
    schema = json.load(f)
validator_class = jsonschema.validators.validator_for(schema)
validator_class.check_schema(schema)
validator = validator_class(schema)
show_validator = validator_class(schema["$defs"]["config_show"])
failed = False
for path in sys.argv[2:]:
    try:
        document = read(path)
        errors = [e.message for e in (show_validator if path.endswith(".show") else validator).iter_errors(document)]
    except ValueError as error:
        errors = [str(error)]
    if path.endswith(".bad"):
        if not errors:
            print(f"config-schema: {path} should be refused", file=sys.stderr)
            failed = True
        continue
    for error in errors:
        print(f"config-schema: {path}: {error[:300]}", file=sys.stderr)
        failed = True
sys.exit(1 if failed else 0)
PY
echo "config-schema: ${#exports[@]} exports match docs/config-schema.json and import to the same bytes;" \
    "the schema and import agree on every case of $cases"
