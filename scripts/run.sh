#!/usr/bin/env bash
# Builds Kestova, prepares the stand-in tool's demo disk set and starts the program on it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh build
build/hdl_dump sim_demo >/dev/null
# The demo's console answers on a loopback address. A first start gets the program's own
# defaults (read from their one table in the source) with that address, and the demo's images
# as the browse folder. An existing config.cfg is the user's and stays as it is.
if [ ! -e build/config.cfg ]; then
    images="$(build/hdl_dump sim_home | tr -d '\r')/images/"
    {
        echo '[hdl_dump]'
        sed -n 's/^ *{"\([A-Za-z0-9]*\)", "\(.*\)"},$/\1=\2/p' src/config/SettingsStore.h |
            sed -e 's/^IP=.*/IP=127.0.0.2/' -e "s|^DefaultISO=.*|DefaultISO=$images|"
    } >build/config.cfg.new && mv build/config.cfg.new build/config.cfg
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: start Kestova in a virtual one with: xvfb-run -a build/kestova"
    exit 1
fi
exec build/kestova
