#!/usr/bin/env bash
# Installs what building, testing and benchmarking need, from Debian's packages. Safe to run again:
# it asks apt only for what is missing.
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config python3 clang libclang-rt-14-dev
          libgtest-dev libgmock-dev libbenchmark-dev
          libcairo2-dev libfontconfig-dev poppler-utils  # printing to PDF, and reading it back
          libsystemd-dev dbus  # sd-bus for data exchange; dbus-daemon for its tests
          shapelib mscompress  # independent writers of dBASE tables and SZDD files, for tests
          qt6-base-dev xvfb xauth)  # the desktop shell, and its screenshot under a virtual display
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
