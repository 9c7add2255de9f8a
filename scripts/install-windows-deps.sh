#!/usr/bin/env bash
# Installs, where missing, what the Windows build and its tests need: MinGW-w64 for i686,
# wine (its 32-bit loader from the i386 architecture), and a qemu-i386 recent enough to
# run the 32-bit wine at a usable speed (the backports' qemu-user, unpacked beside the
# system's one, which the x86 builds keep using). Where the kernel cannot start 32-bit x86
# programs itself, it registers that qemu-i386 for them. The registration does not survive
# a reboot, so scripts/test.sh runs this every time. Needs root (or sudo); safe to run again.
set -euo pipefail
source "$(dirname "$0")/install-deps.sh"

QEMU_DIR=/opt/qemu-user-backports
qemu=$QEMU_DIR/usr/bin/qemu-i386
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")

stale_lists=false
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
  stale_lists=true
fi
backports=/etc/apt/sources.list.d/$codename-backports.sources
if ! grep -rqs -- "$codename-backports" /etc/apt/sources.list /etc/apt/sources.list.d/; then
  $sudo tee "$backports" >/dev/null <<SOURCE
Types: deb
URIs: http://deb.debian.org/debian
Suites: $codename-backports
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCE
  stale_lists=true
fi
if $stale_lists; then $sudo apt-get update >/dev/null; fi

verdane_install_missing g++-mingw-w64-i686-posix wine wine64 wine32:i386

# The backports' qemu-user is linked statically: unpacked, it needs nothing installed.
if [ ! -x "$qemu" ]; then
  echo "Unpacking qemu-user from $codename-backports into $QEMU_DIR" >&2
  download=$(mktemp -d)
  (cd "$download" && { apt-get download "qemu-user/$codename-backports" >/dev/null 2>&1 ||
    { $sudo apt-get update >/dev/null && apt-get download "qemu-user/$codename-backports" >/dev/null; }; })
  $sudo mkdir -p "$QEMU_DIR"
  $sudo dpkg-deb -x "$download"/qemu-user_*.deb "$QEMU_DIR"
  rm -rf "$download"
fi

# Hands i386 ELF programs (the 32-bit wine loader and what it starts) to that qemu-i386,
# unless the kernel runs them itself. The F flag opens the interpreter now, so it serves
# in every mount namespace.
binfmt=/proc/sys/fs/binfmt_misc
if ! grep -qsx "interpreter $qemu" $binfmt/qemu-i386; then
  if [ -e $binfmt/qemu-i386 ] || ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
    [ -e $binfmt/register ] || $sudo mount -t binfmt_misc binfmt_misc $binfmt
    [ -e $binfmt/qemu-i386 ] && echo -1 | $sudo tee $binfmt/qemu-i386 >/dev/null
    magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
    mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
    printf '%s' ":qemu-i386:M::$magic:$mask:$qemu:F" | $sudo tee $binfmt/register >/dev/null
    echo "Registered $qemu for 32-bit x86 programs" >&2
  fi
fi
/usr/lib/wine/wine --version >/dev/null
