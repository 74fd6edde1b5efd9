# cmake -DWINE=... -DWINESERVER=... -DPREFIX=... -DSCRIPT=... -P StopWineServer.cmake
# Ends the prefix's server, so nothing of the tests keeps running after them,
# and fails if the prefix came to know one of this machine's serial ports
# while the tests ran.
execute_process(
  COMMAND env -u DISPLAY -u WAYLAND_DISPLAY WINE=${WINE} WINESERVER=${WINESERVER}
          sh ${SCRIPT} stop ${PREFIX}
  RESULT_VARIABLE stopped)
if(NOT stopped EQUAL 0)
  message(FATAL_ERROR "the Wine prefix ${PREFIX} led to this machine's serial devices")
endif()
