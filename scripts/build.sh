#!/usr/bin/env bash
# Configures (once) and builds one build folder: build.sh DIR [extra cmake arguments...]
# With KESTOVA_TARGETS set (names separated by blanks), only those targets and what they need
# are built.
set -euo pipefail
dir=$1
shift
if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja "$@"
fi
targets=()
if [ -n "${KESTOVA_TARGETS:-}" ]; then
    read -r -a names <<<"$KESTOVA_TARGETS"
    targets=(--target "${names[@]}")
fi
cmake --build "$dir" -j"$(nproc)" "${targets[@]}"
