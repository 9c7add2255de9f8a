#!/usr/bin/env bash
# Builds every preset and runs every test. The Windows builds run their tests under wine
# and compare with the 32-bit Linux build of their revision, so each comes after that one:
# win32 after x86, win32-earlier after x86-earlier.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/install-deps.sh
scripts/install-windows-deps.sh

jobs=$(nproc)
for preset in x64 x86 win32 x64-earlier x86-earlier win32-earlier asan fuzz; do
  echo "=== $preset" >&2
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
echo "All presets built and passed." >&2
