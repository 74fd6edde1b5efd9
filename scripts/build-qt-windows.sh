#!/usr/bin/env bash
# Builds Qt for 64-bit Windows from Debian's own qt6-base source package with
# mingw-w64, for the Windows build of zorvex.exe and zorvexctl.exe.
#
#   scripts/build-qt-windows.sh            build (or reuse) and print the prefix
#   scripts/build-qt-windows.sh --prefix   only print where the prefix belongs
#
# The result goes into a cache folder outside the clone, named after a hash of
# this recipe (this script, the toolchain file and the source version):
#   ${ZORVEX_QT_CACHE:-/var/cache/zorvex}/qt6-windows-<hash>
# ($XDG_CACHE_HOME/zorvex when /var/cache is not writable). The stamp file
# "zorvex-qt.stamp" is written last; with it present a second run returns at
# once. The full log is <prefix>.log beside it.
#
# The source comes through a private apt configuration (its own deb-src list
# and lists folder), so the system's apt set-up is never changed. apt checks
# the downloaded files against the signed Sources index, and dpkg-source
# checks them again against the .dsc when unpacking.
#
# Moc, rcc and uic are Debian's host tools (qt6-base-dev-tools, QT_HOST_PATH),
# so the source version is pinned to the installed host tools' version.
#
# Qt features switched off, and why:
#   opengl, opengl_dynamic, dynamicgl, opengl_desktop, vulkan
#       the program draws with widgets only; with opengl off alone, dynamicgl
#       stays on and the windows platform plugin no longer compiles.
#   dbus, sql, printsupport, testlib, xml
#       modules the Windows program does not use (the tests run on Linux Qt).
#   openssl
#       the controller talks plain TCP and UDP; no TLS library to ship.
#   tabletevent
#       Debian's source drops src/3rdparty/wintab, which it needs.
#   direct2d
#       a second platform plugin the program does not load.
#   concurrent, gif, ico, jpeg, tuiotouch, schannel, freetype, networklistmanager
#       a module and plugins the programs neither link nor deploy (only
#       platforms/qwindows and styles/qwindowsvistastyle are shipped), and a
#       second font engine beside GDI's: less to compile on a fresh machine.
#   directwrite3
#       with it on, qwindows.dll fails to link (undefined
#       QWindowsDirectWriteFontDatabase); fonts come through GDI instead.
#   optimize_size (switched on)
#       -Os rather than -O2: the build is the longest step of a first test run
#       on a fresh machine, and smaller DLLs make a smaller installer; a
#       program of a few windows and sockets loses nothing by it.
#   system_zlib, system_pcre2, system_harfbuzz, system_freetype,
#   system_libpng, system_libjpeg, system_doubleconversion, pkg_config
#       there are no Windows builds of these on the build machine: Qt's
#       bundled copies are used, and pkg-config would find Linux ones.
set -eEuo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
toolchain=$root/cmake/mingw-w64-x86_64.cmake

source_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
recipe_hash=$({ cat "$0" "$toolchain"; echo "$source_version"; } | sha256sum | cut -c1-16)

cache_root() {
  if [ -n "${ZORVEX_QT_CACHE:-}" ]; then
    echo "$ZORVEX_QT_CACHE"
  elif mkdir -p /var/cache/zorvex 2>/dev/null && [ -w /var/cache/zorvex ]; then
    echo /var/cache/zorvex
  else
    echo "${XDG_CACHE_HOME:-$HOME/.cache}/zorvex"
  fi
}

cache=$(cache_root)
prefix=$cache/qt6-windows-$recipe_hash
stamp=$prefix/zorvex-qt.stamp
work=$prefix.work
log=$prefix.log

if [ "${1:-}" = "--prefix" ]; then
  echo "$prefix"
  exit 0
fi

[ -f "$stamp" ] && { echo "$prefix"; exit 0; }

mkdir -p "$cache"
exec 9>"$prefix.lock"
flock 9
[ -f "$stamp" ] && { echo "$prefix"; exit 0; }

step() { echo "build-qt-windows: $*" >&2; echo "=== $* ($(date -u +%T))" >>"$log"; }
fail() {
  echo "build-qt-windows: failed; the last lines of $log:" >&2
  tail -n 40 "$log" >&2
  exit 1
}
trap fail ERR

mkdir -p "$work"
: >"$log"

fetch_source() {
  local apt=$work/apt
  mkdir -p "$apt/sources" "$apt/lists/partial" "$apt/cache/archives/partial"
  sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
    >"$apt/sources/debian-src.sources"
  local opts=(
    -o Dir::Etc::SourceList=/dev/null
    -o Dir::Etc::SourceParts="$apt/sources"
    -o Dir::State::Lists="$apt/lists"
    -o Dir::Cache="$apt/cache"
    -o APT::Sandbox::User="$(id -un)"
  )
  step "fetching qt6-base $source_version"
  apt-get "${opts[@]}" update >>"$log" 2>&1
  rm -rf "$work/src" && mkdir -p "$work/src"
  (cd "$work/src" && apt-get "${opts[@]}" source --download-only \
    "qt6-base=$source_version") >>"$log" 2>&1
  step "checking and unpacking the source"
  (cd "$work/src" && dpkg-source --require-strong-checksums -x ./*.dsc qtbase) >>"$log" 2>&1
}

configure_qt() {
  step "configuring qtbase for Windows"
  cmake -S "$work/src/qtbase" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_QMAKE_TARGET_MKSPEC=win32-g++ \
    -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF -DFEATURE_pkg_config=OFF \
    -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_opengl_dynamic=OFF \
    -DFEATURE_dynamicgl=OFF -DFEATURE_opengl_desktop=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF \
    -DFEATURE_testlib=OFF -DFEATURE_xml=OFF -DFEATURE_openssl=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF \
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF \
    -DFEATURE_system_libpng=OFF -DFEATURE_system_libjpeg=OFF \
    -DFEATURE_system_doubleconversion=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF -DFEATURE_jpeg=OFF \
    -DFEATURE_tuiotouch=OFF -DFEATURE_schannel=OFF -DFEATURE_freetype=OFF \
    -DFEATURE_networklistmanager=OFF -DFEATURE_optimize_size=ON >>"$log" 2>&1
}

[ -f "$work/src/qtbase/CMakeLists.txt" ] || fetch_source
[ -f "$work/build/build.ninja" ] || configure_qt
step "building qtbase (ninja -j$(nproc); about 25 minutes on 2 cores)"
ninja -C "$work/build" -j"$(nproc)" >>"$log" 2>&1
step "installing into $prefix"
rm -rf "$prefix"
cmake --install "$work/build" >>"$log" 2>&1
{
  echo "Qt $source_version (Debian qt6-base) for x86_64 Windows, mingw-w64 posix"
  echo "built $(date -u +%FT%TZ) by scripts/build-qt-windows.sh, recipe $recipe_hash"
} >"$stamp"
ln -sfn "$(basename "$prefix")" "$cache/qt6-windows"
rm -rf "$work"
step "done"
echo "$prefix"
