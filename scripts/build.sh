#!/usr/bin/env bash
# Configures and builds the project into build/; the programs land in
# build/portable, laid out as the portable folder that ships.
# PLEXOR_WERROR=ON turns compiler warnings into errors (CI sets it).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release -DPLEXOR_WERROR="${PLEXOR_WERROR:-OFF}" >/dev/null
cmake --build build -j"$(nproc)"
