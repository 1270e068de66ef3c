#!/usr/bin/env bash
# Installs what is missing, builds, and starts the configurator from the
# portable folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
PORTABLE="$PWD/build/portable"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting the configurator on a virtual X display (Xvfb)."
  exec xvfb-run -a "$PORTABLE/Plexor_ZoderaDavazi2VivazoDuvizArova"
fi
exec "$PORTABLE/Plexor_ZoderaDavazi2VivazoDuvizArova"
