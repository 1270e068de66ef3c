#!/usr/bin/env bash
# Installs the Debian packages that the build, the programs and the tests
# need; packages already present are left alone.
#   --lint  also what CI's first check (scripts/ci/lint.sh) needs: the format
#           and shell-script checkers, and git to list the project's files;
#           building and testing do not need them.
set -euo pipefail

PACKAGES=(
  cmake g++ make pkg-config
  qt6-base-dev libgl-dev
  qt6-base-private-dev  # the update dialog's wait test queues clicks as the window system does
  libgtest-dev
  libcurl4-openssl-dev
  fonts-dejavu-core
  qt6-translations-l10n  # Qt's own texts (Yes, No, OK, Cancel) in the chosen language
  xvfb xauth
  dpkg-dev # cpack -G DEB: dpkg-shlibdeps finds the package's library dependencies
  python3-jsonschema # CI checks configuration exports against docs/config-schema.json
)
if [ "${1:-}" = "--lint" ]; then
  PACKAGES+=(clang-format shellcheck git)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
