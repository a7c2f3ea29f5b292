#!/usr/bin/env bash
# Installs the Debian packages Kestova needs to build, run and test, when any is missing.
set -euo pipefail

packages=(cmake g++ make ninja-build pkg-config
          qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libgl-dev
          libsimpleini-dev libbenchmark-dev)
if [ "${1:-}" = "--test" ]; then
    packages+=(clang libclang-rt-dev xvfb xauth chromium genisoimage lintian dpkg-dev)
    # A private message bus for the tests that speak D-Bus; the checkers of the package's
    # AppStream file and image types.
    packages+=(dbus-daemon appstream shared-mime-info)
    # A window manager, a notification area and tools to look at windows on a virtual display.
    packages+=(openbox trayer xdotool x11-utils imagemagick)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
