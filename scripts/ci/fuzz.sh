#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs each for
# FUZZ_SECONDS (30 by default) from its seed corpus, several at a time.
# A crash, a sanitizer report or a broken property fails the run; the
# input that did it is left in build-fuzz/findings.
set -euo pipefail
cd "$(dirname "$0")/../.."
SECONDS_EACH="${FUZZ_SECONDS:-30}"

for p in clang libfuzzer-14-dev; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends clang libfuzzer-14-dev
        break
    fi
done

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"

FINDINGS="$PWD/build-fuzz/findings"
mkdir -p "$FINDINGS"
pids=()
names=()
for corpus in tests/fuzz/corpus/*/; do
    name=$(basename "$corpus")
    work=$(mktemp -d)
    cp "$corpus"* "$work"/
    ( cd "$FINDINGS" && QT_QPA_PLATFORM=offscreen "../tests/fuzz/$name" -max_total_time="$SECONDS_EACH" \
        -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 -artifact_prefix="$FINDINGS/$name-" \
        "$work" > "$FINDINGS/$name.log" 2>&1 ) &
    pids+=($!)
    names+=("$name")
done

failed=0
for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then
        echo "fuzz ${names[$i]}: ok ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$FINDINGS/${names[$i]}.log" | grep -o '[0-9]*$') inputs)"
    else
        echo "fuzz ${names[$i]}: FAILED (see $FINDINGS/${names[$i]}.log)"
        tail -n 30 "$FINDINGS/${names[$i]}.log"
        failed=1
    fi
done
exit "$failed"
