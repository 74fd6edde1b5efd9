#!/usr/bin/env bash
# Installs what building, running and testing the utility needs on Debian 12
# (mingw-w64 and Wine build and run the Windows code's tests; the desktop
# validators, dpkg-dev and file check the installation and build the .deb; Xvfb
# shows the windows to the screenshot check; procps gives the benchmark ps;
# strace counts what the program does before its window shows, in a test and
# the benchmark;
# libsm-dev and libice-dev build the tests' small session manager, which logs
# the program out; fp-utils-3.2.2's chmcmd compiles the Windows help file
# Zorva.chm, and libchm-bin reads it back in its test; clang and
# libclang-rt-14-dev build the fuzz targets; nsis's makensis builds the
# Windows installer; dpkg-dev's dpkg-source unpacks and checks the qt6-base
# source that scripts/build-qt-windows.sh builds for Windows; ccache keeps the
# compiled objects outside the clone, so that a fresh clone of an unchanged
# tree builds in a few minutes, scripts/compiler-cache.sh; fonts-wine is
# Wine's own Tahoma and MS Sans Serif, which the Windows screenshot check
# puts where Windows has its fonts).
# Safe to run again: only missing packages are installed.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-qpa-plugins
  libgl-dev fonts-dejavu-core
  dbus dbus-daemon python3 python3-dbus python3-dbusmock
  g++-mingw-w64-x86-64-posix wine wine64 fonts-wine
  desktop-file-utils appstream dpkg-dev file
  xvfb xauth procps strace
  libsm-dev libice-dev
  fp-utils-3.2.2 libchm-bin
  clang libclang-rt-14-dev
  nsis ccache
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
