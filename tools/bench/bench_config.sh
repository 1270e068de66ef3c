#!/usr/bin/env bash
# What 'plexor config' does with two writers at once and with input that
# never ends (docs/benchmarks.md):
#  - ROUNDS rounds of two 'config set' on one configuration at the same
#    moment, each changing another parameter: how many changes were lost;
#  - 'config import' of /dev/zero and of a 100 MB document: time and the
#    largest resident memory (GNU time);
#  - 'config import' of a fifo nobody writes, ended by SIGTERM: time from
#    the signal to the end, and the exit status.
#   tools/bench/bench_config.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
build=$(realpath "${1:-build}")
rounds=${2:-200}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/portable/plexor" "$work/plexor" # keeps its data (PROJECTS) in the work folder
plexor="$work/plexor"
"$plexor" config new race > /dev/null
project="$work/PROJECTS/race"

lost=0
for round in $(seq "$rounds"); do
    baud1=$(( round % 8 ))
    baud0=$(( (round + 3) % 8 ))
    "$plexor" config set "$project" "Port_1_Baud=$baud1" &
    first=$!
    "$plexor" config set "$project" "Port_0_Baud=$baud0" &
    second=$!
    wait "$first" "$second"
    shown=$("$plexor" config show "$project")
    grep -q "^Port_1_Baud = $baud1 " <<< "$shown" && grep -q "^Port_0_Baud = $baud0 " <<< "$shown" \
        || lost=$(( lost + 1 ))
done
echo "two concurrent 'config set', $rounds rounds: $lost rounds lost a change"

Measure() {   # label, then the command
    local label=$1
    shift
    local status=0
    /usr/bin/time -f '%e s, %M KB' -o "$work/time" "$@" > /dev/null 2> "$work/err" || status=$?
    echo "$label: exit $status, $(tail -n 1 "$work/time"): $(head -n 1 "$work/err")"
}
Measure "import /dev/zero" "$plexor" config import /dev/zero "$project"
head -c 100000000 /dev/zero | tr '\0' ' ' > "$work/big.json"
Measure "import a 100 MB document" "$plexor" config import "$work/big.json" "$project"

mkfifo "$work/fifo"
"$plexor" config import "$work/fifo" "$project" 2> "$work/err" &
reader=$!
sleep 0.5
start=$(date +%s%N)
kill -TERM "$reader"
status=0
wait "$reader" || status=$?
end=$(date +%s%N)
echo "import a fifo nobody writes, SIGTERM: exit $status after $(( (end - start) / 1000000 )) ms: $(head -n 1 "$work/err")"
