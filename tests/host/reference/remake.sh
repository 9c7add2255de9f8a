#!/bin/sh
# Remakes the committed references: the first half day, every minute, of the default scenario
# and of each scenario in scenarios/, at the reference integration's own tolerance. Run from
# the source tree's root after building the x64 preset.
set -e
make_reference=build/x64/tests/host/make_reference
plugin=build/x64/Verdane.pqx
here=tests/host/reference
"$make_reference" "$plugin" host/scenarios/default.scenario 0.5 "$here/default-half-day"
for scenario in "$here"/scenarios/*.scenario; do
  "$make_reference" "$plugin" "$scenario" 0.5 "$here/$(basename "$scenario" .scenario)-half-day"
done
