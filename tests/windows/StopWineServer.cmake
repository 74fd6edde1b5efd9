# cmake -DWINESERVER=... -DPREFIX=... -P StopWineServer.cmake
# Ends the prefix's server, so nothing of the tests keeps running after them.
if(WINESERVER AND NOT WINESERVER MATCHES "-NOTFOUND$")
  execute_process(COMMAND env WINEPREFIX=${PREFIX} ${WINESERVER} -k OUTPUT_QUIET ERROR_QUIET)
endif()
