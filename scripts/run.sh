#!/usr/bin/env bash
# Sets everything up, builds the meters and starts the Standalone Tarsen.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
exec "${BUILD_DIR:-$root/build}/formats/Tarsen_artefacts/Release/Standalone/ZypTarsen"
