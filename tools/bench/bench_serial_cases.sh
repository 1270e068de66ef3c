#!/usr/bin/env bash
# The serial line's faults, one plexor update each, against paced simulated
# devices (115200 baud): outcome, time, and whether the device holds exactly
# what was sent. Every case runs at the same time as the others.
#   tools/bench/bench_serial_cases.sh [BUILD_DIR] [PLEXOR] [CASE...]
# PLEXOR defaults to BUILD_DIR/portable/plexor (another build's plexor may be
# compared against the same device-sim).
set -euo pipefail
build=$(realpath "${1:-build}")
plexor=$(realpath "${2:-$build/portable/plexor}")
shift $(($# > 2 ? 2 : $#))
sim=$build/portable/device-sim
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name|KiB of firmware|read-back (rb or no)|device-sim options
cases=(
    "1a ack after CR LF and a blank|16|no|--ack-prefix \\r\\n\\x20"
    "1b ack after LF CR LF|16|no|--ack-prefix \\n\\r\\n"
    "2 fault mix, 128 KiB|128|rb|--stray-every 4 --stray-text ~? --cut-read-every 9 --bad-read-every 5 --drop-ack-every 400"
    "3a CR LF prompt 3 ms after each ack|16|no|--ack-suffix \\r\\n>\\x20 --ack-tail-ms 3"
    "3b prompt right behind each ack|16|no|--ack-suffix >"
    "4 ack twice (5 ms) every 7th, a refusal|16|no|--dup-ack-every 7 --dup-ms 5 --refuse-write 60"
    "5 acks split 120 ms and a stall|16|no|--split-ack-ms 120 --stall-after 20 --stall-ms 2000"
    "6 data reply twice and a stale one|16|rb|--dup-reply 150 --stale-reply 200"
    "7 acks never arrive|16|no|--drop-ack-every 1"
)

run_case() { # index, then the case
    local i=$1 name kib rb opts
    IFS='|' read -r name kib rb opts <<< "$2"
    local dir=$work/$i
    mkdir -p "$dir/proj"
    printf '<Par_Gen><Device_Type_Type>0</Device_Type_Type></Par_Gen>' > "$dir/proj/ParGen.xml"
    head -c $((kib * 1024)) /dev/urandom > "$dir/firmware.bin"
    # shellcheck disable=SC2086 # the options are words
    "$sim" --link "$dir/tty" --pace --dump-dir "$dir" --log "$dir/log" $opts > "$dir/sim.out" &
    local pid=$!
    until [ -e "$dir/tty" ]; do sleep 0.05; done
    local args=(update --json -o firmware --firmware "$dir/firmware.bin" --port "$dir/tty")
    [ "$rb" = no ] && args+=(--no-read-back)
    local start end status=0
    start=$(date +%s.%N)
    timeout 330 "$plexor" "${args[@]}" "$dir/proj" > "$dir/out.json" 2> "$dir/err" || status=$?
    end=$(date +%s.%N)
    kill "$pid"; wait "$pid" || true
    local held=no
    cmp -s -n $((kib * 1024)) "$dir/firmware.bin" "$dir/section0.bin" && held=yes
    local stored twice summary
    stored=$(grep -c ' W .* stored' "$dir/log" || true)
    twice=$(grep ' W .* stored' "$dir/log" | awk '{print $3}' | sort | uniq -d | wc -l)
    summary=$(tail -1 "$dir/out.json" | grep -o '"changed":[a-z]*,"detail":"[^"]*"' | head -1 || true)
    printf '%-42s exit %3s  %7.1f s  holds: %-3s  stores %5s (%3s blocks twice)  %s\n' \
        "$name" "$status" "$(echo "$end - $start" | bc)" "$held" "$stored" "$twice" "$summary"
}

i=0
for c in "${cases[@]}"; do
    i=$((i + 1))
    if [ $# -gt 0 ]; then
        want=no
        for only in "$@"; do [ "${c%% *}" = "$only" ] && want=yes; done
        [ $want = yes ] || continue
    fi
    run_case "$i" "$c" > "$work/result$i" &
done
wait
cat "$work"/result*
