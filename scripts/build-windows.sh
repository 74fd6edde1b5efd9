#!/usr/bin/env bash
# Builds the Windows program on Linux: Qt for Windows (once; then from its
# cache), zorvex.exe and zorvexctl.exe with the `windows` preset, the deployed
# folder build-windows/deploy/Zorvex, its .zip and the installer
# build-windows/ZorvexSetup-<version>.exe.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${ZORVEX_SKIP_DEPS:-0}" = 1 ] || bash scripts/install-deps.sh

qt_prefix=$(bash scripts/build-qt-windows.sh)
cmake --preset windows -DCMAKE_PREFIX_PATH="$qt_prefix" >/dev/null
cmake --build --preset windows -j "$(nproc)"
ls build-windows/ZorvexSetup-*.exe build-windows/Zorvex-*-windows-x64.zip
