#!/usr/bin/env bash
# CI: the tests of files and folders that a user may not read. Root reads
# everything, so run as root these tests skip; CI runs as root, so here
# they run as an ordinary user that this script creates, and a skip counts
# as a failure. The tests are the CTest entries whose names say
# "Unreadable"; each test program is copied to a folder that user may
# read, since the build folder may lie where it may not (/root).
# Needs the release build in build/, python3, and util-linux's runuser.
set -euo pipefail
cd "$(dirname "$0")/../.."

USER_NAME=plexor-tests
if [ "$(id -u)" -ne 0 ]; then
    echo "permission-tests: needs root to create the user $USER_NAME" >&2
    exit 1
fi
id -u "$USER_NAME" > /dev/null 2>&1 \
    || useradd --system --no-create-home --shell /usr/sbin/nologin "$USER_NAME"

COPIES=$(mktemp -d)
trap 'rm -rf "$COPIES"' EXIT
chmod 755 "$COPIES"

ctest --test-dir build --show-only=json-v1 > "$COPIES/tests.json"
python3 - "$COPIES" "$USER_NAME" << 'PYTHON'
import json, os, re, shutil, subprocess, sys

copies, user = sys.argv[1], sys.argv[2]
runuser = shutil.which("runuser") or "/usr/sbin/runuser"
with open(os.path.join(copies, "tests.json")) as f:
    tests = [t for t in json.load(f)["tests"] if "Unreadable" in t["name"]]
if not tests:
    sys.exit("permission-tests: no test named Unreadable was found")

failed = []
for test in tests:
    program, *args = test["command"]
    copy = os.path.join(copies, os.path.basename(program))
    if not os.path.exists(copy):
        shutil.copy2(program, copy)
        os.chmod(copy, 0o755)
    env = {"PATH": "/usr/bin:/bin", "HOME": copies}
    for prop in test.get("properties", []):
        if prop["name"] == "ENVIRONMENT":
            env.update(v.split("=", 1) for v in prop["value"])
    run = subprocess.run([runuser, "-u", user, "--", copy, *args], cwd=copies, env=env,
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    skipped = re.search(r"^\[  SKIPPED \]", run.stdout, re.M)
    passed = run.returncode == 0 and not skipped and re.search(r"^\[  PASSED  \] 1 test", run.stdout, re.M)
    print(("ok    " if passed else "FAIL  ") + test["name"])
    if not passed:
        print(run.stdout)
        failed.append(test["name"])
sys.exit(1 if failed else 0)
PYTHON
