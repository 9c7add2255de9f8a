#!/usr/bin/env bash
# Builds every preset and runs every test. The Windows build (win32) runs its tests under
# wine and compares with the x86 build, so it comes after that one.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/install-deps.sh
scripts/install-windows-deps.sh

jobs=$(nproc)
for preset in x64 x86 win32 x64-earlier x86-earlier asan fuzz; do
  echo "=== $preset" >&2
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
echo "All presets built and passed." >&2
