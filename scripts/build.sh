#!/usr/bin/env bash
# Configures and builds the project into build/; the programs land in
# build/portable, laid out as the portable folder that ships.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
