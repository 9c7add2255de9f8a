#!/usr/bin/env bash
# Installs, with apt-get, whatever of the build's and tests' packages this machine lacks.
# Sourced by the other scripts; safe to run again.
set -euo pipefail

VERDANE_PACKAGES=(
  cmake g++ make
  g++-multilib   # the 32-bit builds
  qemu-user      # runs 32-bit tests where the kernel cannot run them directly
  googletest libgtest-dev
  libwmf-bin fonts-urw-base35  # the icon tests read the placeable metafiles with libwmf (it needs fonts)
  printemf                     # and the enhanced metafile with libemf
  libsundials-dev  # the stand-in host's stiff solver
  libsuitesparse-dev  # and its sparse linear solver, KLU
  gnuplot-nox      # the stand-in host's plots
  clang-16 libclang-rt-16-dev  # the fuzzer: clang with libFuzzer and the sanitizers' run-times
                               # (16: earlier ones reject the plant's compile-time lookups)
  libxml2-dev      # the host's tests read its SVG with libxml2
)

verdane_install_missing() {
  local missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}" >&2
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null ||
    { $sudo apt-get update >/dev/null && $sudo apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null; }
}

verdane_install_missing "${VERDANE_PACKAGES[@]}"
