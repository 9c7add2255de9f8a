#!/usr/bin/env bash
# The plug-in's snapshot under the Windows loader against the 32-bit Linux build's: the
# Linux host of the x86 build prints one for its library, the Windows host one for the
# Windows library (under wine), and the two must agree (compare-snapshots.awk). Both
# builds are of the same revision of the plant.
# usage: snapshot.sh LINUX_HOST WINDOWS_HOST OUTPUT_FOLDER
set -euo pipefail
here=$(dirname "$0")
linux_host=$1 windows_host=$2 folder=$3

if [ ! -x "$linux_host" ]; then
  echo "no $linux_host: build the 32-bit Linux preset of the same revision first" >&2
  exit 1
fi
"$linux_host" snapshot >"$folder/snapshot-x86.txt"
"$here/wine-run.sh" "$windows_host" snapshot >"$folder/snapshot-win32.txt"
awk -f "$here/compare-snapshots.awk" "$folder/snapshot-x86.txt" "$folder/snapshot-win32.txt"
