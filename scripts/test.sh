#!/usr/bin/env bash
# Builds everything (a normal build and a sanitizer build) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --test
scripts/build.sh build
scripts/build.sh build-asan -DKESTOVA_SANITIZE=ON -DKESTOVA_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir build --output-on-failure -j"$(nproc)" || status=1
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j"$(nproc)" || status=1
if [ -x fuzz/run.sh ]; then
    fuzz/run.sh || status=1
fi
exit $status
