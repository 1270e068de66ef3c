#!/usr/bin/env bash
# CI: builds the Debian package from the already built build/, checks its
# desktop and metainfo files, installs it as a user would, runs the
# installed programs, and removes it again.
set -euo pipefail
cd "$(dirname "$0")/../.."

PACKAGES=(dpkg-dev desktop-file-utils appstream groff-base lintian)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

echo "== Desktop entry and metainfo"
desktop-file-validate packaging/example.corvane.Plexor.desktop
appstreamcli validate --no-net packaging/example.corvane.Plexor.metainfo.xml

echo "== Package"
[ -f build/CMakeCache.txt ] || cmake --preset release >/dev/null
cmake --build build -j"$(nproc)" >/dev/null

echo "== Man pages (made by the build from the programs' --help)"
for page in build/man/*.1; do
  warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || { echo "$page: $warnings"; exit 1; }
done
rm -f build/plexor_*.deb
(cd build && cpack -G DEB)
deb=$(ls build/plexor_*.deb)
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"

echo "== lintian (an error or a warning fails the run)"
lintian --pedantic --display-info "$deb" | tee build/lintian.txt
if grep -E '^(E|W): ' build/lintian.txt; then
  echo "lintian found errors or warnings"
  exit 1
fi

echo "== Install"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$deb"
home=$(mktemp -d)
# The pages' commands run as an ordinary user would run them.
user=plexor-ci-user
id "$user" > /dev/null 2>&1 || useradd --create-home --shell /bin/bash "$user"
user_home=$(getent passwd "$user" | cut -d: -f6)
cleanup() {
  DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq plexor || true
  userdel --remove "$user" 2> /dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT

# The installed programs, run with a home of their own and no display.
run() { env HOME="$home" XDG_DATA_HOME="$home/share" QT_QPA_PLATFORM=offscreen "$@"; }

echo "== Installed programs: -V and --version without a display"
for program in Plexor_ZoderaDavazi2VivazoDuvizArova Ser_48270_Update LanFlash plexor plexor-image; do
  for flag in -V --version; do
    status=0
    output=$(env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" timeout 20 "$program" "$flag" 2>&1) || status=$?
    version=$(dpkg-query -W -f='${Version}' plexor)
    if [ "$status" -ne 0 ] || [ "$output" != "$program $version" ]; then
      echo "the installed $program $flag (status $status) printed: $output"
      exit 1
    fi
  done
done

echo "== Installed configurator: data in the user's folder"
status=0
run timeout 5 Plexor_ZoderaDavazi2VivazoDuvizArova >/dev/null 2>&1 || status=$?
[ "$status" -eq 124 ] || { echo "the configurator ended by itself (status $status)"; exit 1; }
for entry in MASTER PROJECTS LANGUAGE/Italiano.lng LANGUAGE/Deutsch.lng; do
  [ -e "$home/share/plexor/$entry" ] || { echo "missing in the user's data folder: $entry"; exit 1; }
done
for entry in MASTER PROJECTS Plexor.xml; do
  [ ! -e "/usr/lib/plexor/$entry" ] || { echo "written beside the installed programs: $entry"; exit 1; }
done

echo "== Installed LanFlash looks for its job in the same data folder"
output=$(run timeout 10 LanFlash --close-after-failure-ms 0 2>&1 || true)
grep -q "$home/share/plexor/LanFlash.xml" <<<"$output" || { echo "$output"; echo "LanFlash looked elsewhere"; exit 1; }

echo "== Installed command-line programs"
run plexor-image --help
run plexor --help
man -w Plexor_ZoderaDavazi2VivazoDuvizArova Ser_48270_Update LanFlash plexor plexor-image plexor-device-sim >/dev/null

echo "== What the pages name is installed"
for file in /usr/share/doc/plexor/README.md /usr/share/doc/plexor/fleet.md /usr/share/doc/plexor/device-sim.md \
  /usr/share/doc/plexor/config-schema.json /usr/bin/plexor-device-sim \
  /usr/share/bash-completion/completions/plexor /usr/share/zsh/vendor-completions/_plexor; do
  [ -e "$file" ] || { echo "not installed: $file"; exit 1; }
done
bash -c 'source /usr/share/bash-completion/completions/plexor && complete -p plexor' > /dev/null

echo "== The README's commands with the installed package, as an ordinary user"
# A login of its own: no XDG variables of root's, the user's own home.
as_user() { runuser -u "$user" -- env -i PATH=/usr/bin:/bin HOME="$user_home" LANG=C.UTF-8 "$@"; }
data="$user_home/.local/share/plexor"
as_user plexor --help > /dev/null
as_user plexor --version > /dev/null
as_user plexor nosuchcommand 2> /dev/null && { echo "a bad command was taken"; exit 1; }
[ ! -e "$data" ] || { echo "--help, --version or a bad command made $data"; exit 1; }
as_user mkdir -p "$data/MASTER"
as_user sh -c "head -c 4096 /dev/urandom > '$data/MASTER/sim48270.sim'"
as_user plexor config new line1 > /dev/null
as_user plexor config set line1 Device_Type_Type=0 Port_0_Baud=115200 Ethernet_IP=10.0.0.21
# The installed languages, before the configurator ever ran.
as_user plexor config -L Italiano show line1 > /dev/null
as_user plexor-image line1 > /dev/null
as_user plexor image line1 > /dev/null
sim_out=$(mktemp)
chmod a+w "$sim_out"
runuser -u "$user" -- env -i PATH=/usr/bin:/bin HOME="$user_home" plexor-device-sim > "$sim_out" &
sim_pid=$!
for _ in $(seq 100); do [ -s "$sim_out" ] && break; sleep 0.05; done
port=$(head -n 1 "$sim_out")
[ -n "$port" ] || { echo "plexor-device-sim did not start"; exit 1; }
as_user plexor update --port "$port" line1 > /dev/null
as_user plexor diff line1 --port "$port" > /dev/null
as_user plexor read --port "$port" recovered > /dev/null 2>&1
[ -f "$data/PROJECTS/recovered/ParGen.xml" ] || { echo "plexor read did not write PROJECTS/recovered"; exit 1; }
kill "$sim_pid"
wait "$sim_pid" || true
rm -f "$sim_out"

echo "== The fleet page's commands with the installed package, as an ordinary user"
# The page starts from a user with no configurations yet.
as_user rm -rf "$data"
fleet=$(mktemp -d)
cp scripts/ci/fleet.sh "$fleet/"
chmod -R a+rX "$fleet"
(cd "$fleet" && as_user bash "$fleet/fleet.sh" --installed)
rm -rf "$fleet"

echo "== Remove"
cleanup
trap - EXIT
[ ! -e /usr/lib/plexor ] || { echo "/usr/lib/plexor is left after removal"; exit 1; }
echo "package: OK"
