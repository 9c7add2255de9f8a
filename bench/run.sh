#!/usr/bin/env bash
# Builds the x64 preset and prints every benchmark figure, one line each.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/install-deps.sh
verdane_install_missing valgrind

cmake --preset x64 >/dev/null
cmake --build --preset x64 -j "$(nproc)" --target verdane-bench Verdane >/dev/null
build/x64/verdane-bench

# Instructions are counted by callgrind, repeatable from run to run.
passes=200
out=$(mktemp)
valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out" \
  build/x64/verdane-bench --callgrind "$passes" >/dev/null 2>&1
total=$(awk '/^(summary|totals):/ {print $2; exit}' "$out")
rm -f "$out"
printf '%-36s %d\n' instructions_per_pass $((total / passes))
