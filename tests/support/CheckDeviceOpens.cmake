# The suite's last check: no test opened one of this machine's serial devices
# (tests/support/DeviceGuard.c writes each such open to LOG).
if(EXISTS "${LOG}")
  file(READ "${LOG}" opens)
  if(NOT opens STREQUAL "")
    message(FATAL_ERROR "tests opened this machine's serial devices:\n${opens}")
  endif()
endif()
