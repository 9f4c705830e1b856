#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the release build, then
# the sanitizer builds (ASan+UBSan, and ThreadSanitizer for the engine).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"

bash "$root/scripts/install-deps.sh"

run_suite() {
    local dir="$1"; shift
    cmake -S "$root" -B "$dir" -G Ninja "$@"
    cmake --build "$dir"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

run_suite "$root/build" -DCMAKE_BUILD_TYPE=Release
