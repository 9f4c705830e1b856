#!/usr/bin/env bash
# Configures and builds the whole family into build/ (or $BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${BUILD_DIR:-$root/build}"
jobs="${ZYP_JOBS:-$(( $(nproc) < 4 ? $(nproc) : 4 ))}"
# ccache sees paths relative to the checkout, so a clone elsewhere (or at
# any depth) is served from the builds of another.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"

cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build "$build_dir" -j "$jobs"
