#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the release build
# (unit tests, the plug-in host test and the window tests, which start their
# own X server), then the sanitizer builds:
# AddressSanitizer with UndefinedBehaviorSanitizer, built with clang, for the
# unit tests and the fuzz targets, which then fuzz the saved states, the
# settings files and the Standalone's settings file for a bounded time each
# (ZYP_FUZZ_SECONDS, 60 by default);
# and ThreadSanitizer for the engine tests (which run the engine with an
# audio, a host, a display and a message thread at once).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# At most four build jobs: the machines are shared.
jobs="${ZYP_JOBS:-$(( $(nproc) < 4 ? $(nproc) : 4 ))}"
# ccache sees paths relative to the checkout, so a clone elsewhere (or at
# any depth) is served from the builds of another.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"

bash "$root/scripts/install-deps.sh"

configure_and_build() {
    local dir="$1"; shift
    cmake -S "$root" -B "$dir" -G Ninja "$@"
    cmake --build "$dir" -j "$jobs"
}

# Release: everything, then every test.
configure_and_build "$root/build" -DCMAKE_BUILD_TYPE=Release
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

# The sanitizer builds leave out the plug-ins and the benchmarks.
sanitized=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DZYP_BUILD_PLUGINS=OFF -DZYP_BUILD_BENCH=OFF)

echo "== AddressSanitizer and UndefinedBehaviorSanitizer: unit tests and fuzz targets (clang)"
configure_and_build "$root/build-asan" "${sanitized[@]}" -DZYP_SANITIZE=address -DZYP_BUILD_FUZZERS=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"

# Each fuzz target starts from its committed seeds and the inputs it found in
# earlier runs here (build-asan/fuzz/<target>.run/corpus). A crash, a
# sanitizer report, a leak, an input that takes longer than -timeout seconds
# or more memory than -rss_limit_mb fails the run; the input that did it is
# kept beside the log.
fuzz_seconds="${ZYP_FUZZ_SECONDS:-60}"
echo "== Fuzzing: every target for ${fuzz_seconds} s"
fuzz_targets=(state_fuzzer settings_fuzzer standalone_settings_fuzzer)
pids=()
for target in "${fuzz_targets[@]}"; do
    work="$root/build-asan/fuzz/$target.run"
    rm -f "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*
    mkdir -p "$work/corpus"
    "$root/build-asan/fuzz/$target" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" "$root/fuzz/corpus/$target" \
        > "$work/log" 2>&1 &
    pids+=($!)
done
fuzz_failed=0
for i in "${!fuzz_targets[@]}"; do
    target="${fuzz_targets[$i]}"
    log="$root/build-asan/fuzz/$target.run/log"
    if wait "${pids[$i]}"; then
        echo "$target: $(grep -m1 '^stat::number_of_executed_units' "$log" | awk '{print $2}') inputs, no fault"
    else
        fuzz_failed=1
        echo "$target FAILED (whole log: $log):"
        tail -n 80 "$log"
    fi
done
[ "$fuzz_failed" -eq 0 ]

echo "== ThreadSanitizer: engine tests"
unset ASAN_OPTIONS UBSAN_OPTIONS
configure_and_build "$root/build-tsan" "${sanitized[@]}" -DZYP_SANITIZE=thread
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ctest --test-dir "$root/build-tsan" --output-on-failure -j "$jobs"
