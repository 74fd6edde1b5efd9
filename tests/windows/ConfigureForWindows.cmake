# cmake -DSOURCE=<project> -DBINARY=<folder> -DQT_CMAKE=<Qt's cmake folder> -DNINJA=<ninja>
#       -P ConfigureForWindows.cmake
# Configures and generates the whole project as a Windows build with the
# default options (mingw-w64), so a Linux-only part that is not left out of a
# Windows build fails here. Qt for Windows is not at hand: Debian's Qt CMake
# files stand in for it, which is all configuring reads of it.
file(REMOVE_RECURSE ${BINARY})
file(GLOB packages LIST_DIRECTORIES true ${QT_CMAKE}/Qt6*)
set(package_dirs)
foreach(dir IN LISTS packages)
  get_filename_component(name ${dir} NAME)
  list(APPEND package_dirs -D${name}_DIR=${dir})
endforeach()
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -G Ninja -DCMAKE_MAKE_PROGRAM=${NINJA}
          -DCMAKE_TOOLCHAIN_FILE=${SOURCE}/cmake/mingw-w64-x86_64.cmake
          -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=BOTH
          -DCMAKE_PROJECT_INCLUDE=${CMAKE_CURRENT_LIST_DIR}/QtStandIn.cmake
          ${package_dirs}
  RESULT_VARIABLE configured OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "the Windows configure failed:\n${out}")
endif()

# The two programs and the Win32 layer are in it; the Linux-only tests are not.
execute_process(COMMAND ${NINJA} -C ${BINARY} -t targets all OUTPUT_VARIABLE targets)
foreach(wanted "zorvex.exe:" "zorvexctl.exe:" "libzorvexwin32.a:" "tst_integertext.exe:")
  string(FIND "${targets}" "${wanted}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the Windows build has no ${wanted}")
  endif()
endforeach()
foreach(unwanted "tst_inifile" "tst_startup" "tst_settingsdialog" "zorvex-sim" "ReadOnlyFile")
  string(FIND "${targets}" "${unwanted}" at)
  if(NOT at LESS 0)
    message(FATAL_ERROR "the Windows build has ${unwanted}, which is Linux-only")
  endif()
endforeach()
message(STATUS "Windows configure and generate: fine")
