#!/usr/bin/env bash
# Builds Kestova, prepares the stand-in tool's demo disk set and starts the program on it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh build -DKESTOVA_BENCH=OFF
build/hdl_dump sim_demo >/dev/null
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: start Kestova in a virtual one with: xvfb-run -a build/kestova"
    exit 1
fi
exec build/kestova
