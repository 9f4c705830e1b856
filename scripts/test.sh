#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the release build
# (unit tests, the plug-in host test and the window tests, which start their
# own X server), then the sanitizer builds:
# AddressSanitizer with UndefinedBehaviorSanitizer for the unit tests, and
# ThreadSanitizer for the engine tests (which run the engine with an audio,
# a host, a display and a message thread at once).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# At most four build jobs: the machines are shared.
jobs="${ZYP_JOBS:-$(( $(nproc) < 4 ? $(nproc) : 4 ))}"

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

echo "== AddressSanitizer and UndefinedBehaviorSanitizer: unit tests"
configure_and_build "$root/build-asan" "${sanitized[@]}" -DZYP_SANITIZE=address
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"

echo "== ThreadSanitizer: engine tests"
configure_and_build "$root/build-tsan" "${sanitized[@]}" -DZYP_SANITIZE=thread
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ctest --test-dir "$root/build-tsan" --output-on-failure -j "$jobs"
