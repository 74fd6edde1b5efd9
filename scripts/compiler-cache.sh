# Sourced by the build scripts: every compile goes through ccache, kept
# outside the clone beside Qt for Windows (ZORVEX_CCACHE_DIR chooses another
# folder), so that a fresh clone of an unchanged tree - each CI run - compiles
# nothing again. The cache is keyed on each file's contents and the compiler's
# flags, not its path, so clones in other folders share it (but for the test
# programs, whose compile lines name folders of the build). Without ccache the
# builds run as before.
# use_compiler_cache CACHE_ROOT
use_compiler_cache() {
  command -v ccache >/dev/null || return 0
  export CCACHE_DIR=${ZORVEX_CCACHE_DIR:-$1/ccache}
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
  # Files built with the precompiled Qt headers (cmake/PrecompiledQt.cmake) are
  # cached only with these: the header is rebuilt in each clone.
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-4G}
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  mkdir -p "$CCACHE_DIR"
}
