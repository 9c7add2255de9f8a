#!/usr/bin/env bash
# The main job: builds the plug-in and the stand-in host (nothing else, so that the first plot
# comes quickly), and simulates the plant in its default scenario for two days.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/install-deps.sh

cmake --preset x64 >/dev/null
cmake --build --preset x64 -j "$(nproc)" --target Verdane verdane
echo "Built build/x64/Verdane.pqx and build/x64/verdane" >&2
build/x64/verdane simulate --days 2 --out out >/dev/null
echo "Wrote out/run.csv (every 5 simulated minutes) and out/run.svg (the plot)" >&2
