#!/usr/bin/env bash
# The wine prefix that one run of the Windows tests shares. `setup` makes a fresh 32-bit
# prefix and leaves its server running for the tests (starting the server and its helper
# programs costs seconds per program otherwise); `cleanup` stops that server and removes
# the prefix.
# usage: wine-prefix.sh setup|cleanup PREFIX
set -euo pipefail
action=$1
export WINEPREFIX=$2 WINEDEBUG=-all WINEARCH=win32
# No .NET or HTML engine: nothing here needs them, and their installers would be asked for.
export WINEDLLOVERRIDES="mscoree,mshtml="

case $action in
  setup)
    if ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
      echo "32-bit x86 programs do not start here: run scripts/install-windows-deps.sh as root" >&2
      exit 1
    fi
    if [ -d "$WINEPREFIX" ]; then
      wineserver -k 2>/dev/null || true
      rm -rf "$WINEPREFIX"
    fi
    mkdir -p "$WINEPREFIX"
    # Every process wine starts writes to /dev/null, never into the test's pipes, which the
    # test runner would wait on.
    wine wineboot --init </dev/null >/dev/null 2>&1
    wineserver -w
    wineserver -p </dev/null >/dev/null 2>&1
    ;;
  cleanup)
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    # The server's folder for this prefix, named after the prefix's device and inode, in a
    # folder of its own under /tmp.
    if [ -d "$WINEPREFIX" ]; then
      printf -v server 'server-%x-%x' "0x$(stat -c %D "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")"
      for folder in /tmp/wine-*/"$server"; do
        [ -d "$folder" ] && rm -rf "$(dirname "$folder")"
      done
    fi
    rm -rf "$WINEPREFIX"
    ;;
  *)
    echo "usage: wine-prefix.sh setup|cleanup PREFIX" >&2
    exit 2
    ;;
esac
