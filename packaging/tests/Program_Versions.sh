#!/usr/bin/env bash
# Every program of the package answers -V and --version (LanFlash also -v)
# with one line, "<program> <package version>", and status 0, without a
# display and without opening a window.
#   Program_Versions.sh VERSION PORTABLE_DIR
set -euo pipefail
version=$1
portable=$2

rows=(
    "Plexor_ZoderaDavazi2VivazoDuvizArova -V" "Plexor_ZoderaDavazi2VivazoDuvizArova --version"
    "Ser_48270_Update -V" "Ser_48270_Update --version"
    "LanFlash -V" "LanFlash --version" "LanFlash -v"
    "plexor -V" "plexor --version"
    "plexor-image -V" "plexor-image --version"
    "device-sim -V" "device-sim --version"
)
failed=0
for row in "${rows[@]}"; do
    read -r program flag <<< "$row"
    status=0
    # A window would need a display: none is given, and a program that
    # tried to open one would hang until the timeout or abort.
    output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
        timeout 20 "$portable/$program" "$flag" 2>&1) || status=$?
    if [ "$status" -ne 0 ] || [ "$output" != "$program $version" ]; then
        echo "FAIL $program $flag: status $status, printed: $output"
        failed=1
    fi
done
[ "$failed" -eq 0 ] && echo "every program prints version $version"
exit "$failed"
