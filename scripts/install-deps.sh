#!/usr/bin/env bash
# Installs the Debian packages that the build, the programs and the tests
# need, in one apt-get call; packages already present are left alone.
# apt-get needs root: a user other than root runs it through sudo.
#   --lint  also what CI's first check (scripts/ci/lint.sh) needs: the format
#           and shell-script checkers, and git to list the project's files;
#           building and testing do not need them.
#   --ci    every package any step of .ci/run needs (lint, package and
#           lintian, the fleet playbook, the fuzz build, the schema check,
#           the static check),
#           so that CI installs once, at its start.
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
  help2man # the man pages are made from the programs' --help
  libqt6sql6-sqlite # the journal of device runs (History.sqlite)
  libqt6sql6-psql   # the journal in a PostgreSQL database that a line shares
  postgresql        # the journal's tests start a server of their own
)
LINT_PACKAGES=(clang-format shellcheck git)
CI_PACKAGES=(
  "${LINT_PACKAGES[@]}"
  desktop-file-utils appstream groff-base lintian # scripts/ci/package.sh
  ansible-core                                    # scripts/ci/fleet.sh
  clang libfuzzer-14-dev                          # scripts/ci/fuzz.sh
  python3-jsonschema                              # the configuration schema check
  clazy                                           # scripts/ci/static-check.sh
)
case "${1:-}" in
  --lint) PACKAGES+=("${LINT_PACKAGES[@]}") ;;
  --ci) PACKAGES+=("${CI_PACKAGES[@]}") ;;
  "") ;;
  *) echo "install-deps: unknown option '$1' (--lint or --ci)" >&2; exit 2 ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
  echo "Installing: ${missing[*]}"
  $SUDO apt-get -o DPkg::Lock::Timeout=300 update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=300 install -y -qq \
    --no-install-recommends "${missing[@]}"
fi
