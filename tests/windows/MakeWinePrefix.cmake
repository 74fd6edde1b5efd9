# cmake -DWINE=... -DWINESERVER=... -DMINGW_CXX=... -DPREFIX=... -DSCRATCH=... -DSCRIPT=... -P MakeWinePrefix.cmake
# A fresh Wine prefix for the windows tests, started and knowing none of this
# machine's serial ports when this returns; its server stays up until
# StopWineServer.cmake (tests/support/wine-prefix.sh says why).
foreach(tool WINE WINESERVER MINGW_CXX)
  if(NOT ${tool} OR ${tool} MATCHES "-NOTFOUND$")
    message(FATAL_ERROR "${tool} is missing: the windows tests need wine and "
                        "g++-mingw-w64-x86-64-posix (bash scripts/install-deps.sh)")
  endif()
endforeach()

file(MAKE_DIRECTORY ${SCRATCH})
# No display: nothing here opens a window.
execute_process(
  COMMAND env -u DISPLAY -u WAYLAND_DISPLAY WINE=${WINE} WINESERVER=${WINESERVER}
          sh ${SCRIPT} start ${PREFIX}
  RESULT_VARIABLE started)
if(NOT started EQUAL 0)
  message(FATAL_ERROR "no Wine prefix in ${PREFIX} (${started})")
endif()
