#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, address and undefined-behaviour sanitizers) in
# build-fuzz/ and runs each for a short, bounded time from its seed corpus in fuzz/corpus/.
# Exits non-zero when a target crashes, hangs or reads out of bounds; skips when clang or its
# libFuzzer runtime is missing. FUZZ_SECONDS sets the time per target (15 by default).
set -uo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-15}
build=build-fuzz
targets=(fuzz_textrules fuzz_query fuzz_toc fuzz_discinfo fuzz_progress fuzz_split fuzz_parseoutput
    fuzz_statusrequest fuzz_bridge fuzz_queuefile)

if ! command -v clang++ >/dev/null 2>&1; then
    echo "fuzz: clang++ not found; skipping the fuzz targets"
    exit 0
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
    >"$probe/probe.cpp"
if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null; then
    echo "fuzz: clang++ has no libFuzzer runtime; skipping the fuzz targets"
    exit 0
fi

if [ ! -f "$build/build.ninja" ]; then
    cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
fi
if ! cmake --build "$build" -j"$(nproc)" >"$build/build.log" 2>&1; then
    tail -n 40 "$build/build.log"
    exit 1
fi

status=0
for target in "${targets[@]}"; do
    work="$build/corpus/$target"
    artifacts="$build/artifacts/$target"
    mkdir -p "$work" "$artifacts"
    echo "fuzz: $target for ${seconds}s"
    leaks=1
    # Qt keeps caches for the life of the process; only the pure readers are checked for leaks.
    [ "$target" = fuzz_parseoutput ] && leaks=0
    if ! QT_QPA_PLATFORM=offscreen ASAN_OPTIONS="detect_leaks=$leaks" \
        UBSAN_OPTIONS=print_stacktrace=1 \
        "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=8192 -print_final_stats=0 -artifact_prefix="$artifacts/" \
        "$work" "fuzz/corpus/$target" >"$build/$target.log" 2>&1; then
        echo "fuzz: $target FAILED (log: $build/$target.log, inputs: $artifacts/)"
        tail -n 40 "$build/$target.log"
        status=1
    else
        grep -E '^Done|#[0-9]+ *DONE' "$build/$target.log" | tail -n 1
    fi
done
exit $status
