# cmake -DWINE=... -DWINESERVER=... -DMINGW_CXX=... -DPREFIX=... -DSCRATCH=... -P MakeWinePrefix.cmake
# A fresh Wine prefix for the windows tests, ready when this returns.
foreach(tool WINE WINESERVER MINGW_CXX)
  if(NOT ${tool} OR ${tool} MATCHES "-NOTFOUND$")
    message(FATAL_ERROR "${tool} is missing: the windows tests need wine and "
                        "g++-mingw-w64-x86-64-posix (bash scripts/install-deps.sh)")
  endif()
endforeach()

# A server still running on an old prefix would keep its files in use.
execute_process(COMMAND env WINEPREFIX=${PREFIX} ${WINESERVER} -k
                OUTPUT_QUIET ERROR_QUIET)
file(REMOVE_RECURSE ${PREFIX})
file(MAKE_DIRECTORY ${SCRATCH})

# No display, and no offer to install Mono or Gecko: nothing here needs them.
execute_process(
  COMMAND env -u DISPLAY -u WAYLAND_DISPLAY WINEPREFIX=${PREFIX} WINEDEBUG=-all
          WINEDLLOVERRIDES=mscoree,mshtml= ${WINE} wineboot -i
  RESULT_VARIABLE booted OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT booted EQUAL 0)
  message(FATAL_ERROR "wineboot failed (${booted}):\n${out}")
endif()
# wineboot returns before the server has finished writing the prefix.
execute_process(COMMAND env WINEPREFIX=${PREFIX} ${WINESERVER} -w RESULT_VARIABLE waited)
if(NOT EXISTS ${PREFIX}/system.reg)
  message(FATAL_ERROR "wineboot made no prefix in ${PREFIX}:\n${out}")
endif()
