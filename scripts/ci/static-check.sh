#!/usr/bin/env bash
# CI: a Qt-aware static check of the product code. clazy's level0 checks
# (the ones its authors hold free of false positives: signal and slot
# connections, QString and container misuse, temporaries written to,
# wrong event casts, ...) run over every product source in
# build/compile_commands.json, one file per core at a time. Tests, tools
# and generated files are left out. Any finding fails the check.
# Needs the release build in build/ and clazy (scripts/install-deps.sh --ci).
set -euo pipefail
cd "$(dirname "$0")/../.."

command -v clazy-standalone > /dev/null \
    || { echo "static-check: clazy is missing (bash scripts/install-deps.sh --ci)" >&2; exit 1; }
[ -f build/compile_commands.json ] \
    || { echo "static-check: build/compile_commands.json is missing; build first" >&2; exit 1; }

CHECKS=level0
mapfile -t sources < <(python3 - << 'PYTHON'
import json, os
root = os.getcwd() + "/"
with open("build/compile_commands.json") as f:
    files = {e["file"] for e in json.load(f)}
for path in sorted(files):
    rel = path[len(root):] if path.startswith(root) else path
    if rel.startswith(("build", "tools/", "tests/", "tests_support/")) or "/tests/" in rel:
        continue
    print(rel)
PYTHON
)

echo "static-check: clazy $CHECKS on ${#sources[@]} product sources"
report=$(mktemp)
trap 'rm -f "$report"' EXIT
printf '%s\n' "${sources[@]}" \
    | xargs -P "$(nproc)" -n 4 clazy-standalone -p build --checks="$CHECKS" --ignore-dirs='(/build|^/usr)' \
        > "$report" 2>&1 || true
if grep -q 'warning:\|error:' "$report"; then
    grep -A3 'warning:\|error:' "$report" >&2
    echo "static-check: clazy found the problems above" >&2
    exit 1
fi
echo "static-check: OK"
