#!/usr/bin/env bash
# Runs a Windows program under wine in the tests' prefix (WINEPREFIX), with its standard
# streams through files: the helper processes wine starts inherit no pipe of the test, so
# the test ends when the program does. Passes on the program's output and exit status.
# usage: wine-run.sh PROGRAM [ARGUMENT...]
set -uo pipefail
export WINEDEBUG=-all
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
wine "$@" </dev/null >"$out" 2>"$err"
status=$?
cat "$out"
cat "$err" >&2
exit $status
