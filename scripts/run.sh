#!/usr/bin/env bash
# Builds Kestova, prepares the stand-in tool's demo disk set and starts the program on it.
# With --real-tool: starts Kestova on the bridge instead, which runs the real hdl_dump (the one
# named by KESTOVA_REAL_HDL_DUMP, else the first hdl_dump on PATH).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# Only what this command starts: the program, the stand-in and the bridge (the test command
# builds the tests and benchmarks).
KESTOVA_TARGETS="kestova hdl_dump hdl_dump_bridge" scripts/build.sh build
if [ "${1:-}" = "--real-tool" ]; then
    if [ -z "${KESTOVA_REAL_HDL_DUMP:-}" ] && ! command -v hdl_dump >/dev/null; then
        echo "No real hdl_dump found: install it so that it is on PATH, or name it with"
        echo "KESTOVA_REAL_HDL_DUMP=/path/to/hdl_dump bash scripts/run.sh --real-tool"
        exit 1
    fi
    # A program folder of its own: the program, the bridge as its hdl_dump, its own config.cfg.
    mkdir -p build/real-tool
    cp build/kestova build/real-tool/kestova.new && mv build/real-tool/kestova.new build/real-tool/kestova
    cp build/bridge/hdl_dump build/real-tool/hdl_dump.new &&
        mv build/real-tool/hdl_dump.new build/real-tool/hdl_dump
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        echo "No display found: start Kestova in a virtual one with: xvfb-run -a build/real-tool/kestova"
        exit 1
    fi
    exec build/real-tool/kestova
fi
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
