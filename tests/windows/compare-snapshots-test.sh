#!/usr/bin/env bash
# The snapshot comparison passes what it should and nothing else: a table of cases, each
# an actual snapshot against one expected snapshot, with the verdict it must give.
set -uo pipefail
here=$(dirname "$0")
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

tab=$'\t'
expected="[pass]
array${tab}index${tab}value
alg${tab}0${tab}1.5
alg${tab}1${tab}-0
[quantities]
full name${tab}default${tab}value
.Plant.t${tab}0.25${tab}12345.678901234567"
printf '%s\n' "$expected" >"$folder/expected"

failures=0
check() {  # verdict, case name, actual snapshot
  printf '%s\n' "$3" >"$folder/actual"
  awk -f "$here/compare-snapshots.awk" "$folder/expected" "$folder/actual" >/dev/null
  local status=$?
  local verdict=pass
  [ $status -ne 0 ] && verdict=fail
  if [ "$verdict" != "$1" ]; then
    echo "FAILED: $2 should $1 but did $verdict"
    failures=$((failures + 1))
  fi
}

check pass "identical" "$expected"
check pass "value within 1e-12" "${expected/12345.678901234567/12345.678901234569}"
check pass "zero of the other sign" "${expected/alg${tab}1${tab}-0/alg${tab}1${tab}0}"
check fail "value beyond 1e-12" "${expected/12345.678901234567/12345.678901334567}"
check fail "declared number differs in its last bit" "${expected/0.25/0.25000000000000006}"
check fail "value not a number" "${expected/1.5/nan}"
check fail "text differs" "${expected/.Plant.t/.Plant.T}"
check fail "line missing" "$(printf '%s\n' "$expected" | head -n -1)"
check fail "line added" "$expected
extra"
check fail "field added" "${expected/1.5/1.5${tab}2}"
check fail "table renamed" "${expected/\[pass\]/[passes]}"

# A passing comparison says what it compared: the headings are no values, and a zero of
# the other sign is the same value.
inexact=${expected/12345.678901234567/12345.678901234569}
summary=$(printf '%s\n' "${inexact/alg${tab}1${tab}-0/alg${tab}1${tab}0}" |
  awk -f "$here/compare-snapshots.awk" "$folder/expected" -)
want="7 lines agree; of 3 values, 1 not identical, the largest relative difference 1.47e-16"
if [ "$summary" != "$want" ]; then
  echo "FAILED: the summary is \"$summary\", expected \"$want\""
  failures=$((failures + 1))
fi

[ $failures -eq 0 ] && echo "every case gave its verdict"
exit $((failures > 0))
