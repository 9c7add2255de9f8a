#!/usr/bin/env bash
# The main job: builds the plug-in and runs the stand-in host on it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/install-deps.sh

cmake --preset x64 >/dev/null
cmake --build --preset x64 -j "$(nproc)"
echo "Built build/x64/Verdane.pqx" >&2
