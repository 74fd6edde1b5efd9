# cmake -DDEST=<folder> -DZIP=<file.zip> -DQT_PREFIX=<Qt for Windows> -DPROGRAMS=<exe;...>
#       -DRUNTIME=<mingw dll;...> -DHELP_FILE=<Zorva.chm> -DOBJDUMP=<objdump>
#       -DLICENSE_FILE=<LICENSE> -DLICENSE_TEXTS=<folder of licence texts>
#       -DQT_COPYRIGHT=<Debian's qt6-base copyright file> -DSTRIP=<strip> -P Deploy.cmake
# Makes the deployed folder afresh: the programs, the Qt DLLs and plugins they
# load, the mingw-w64 runtime, the help file and the licences of all of these,
# nothing else; then its .zip, and beside the folder files.nsh, the
# installer's list of what to remove.
cmake_minimum_required(VERSION 3.21)
set(qt_dlls Qt6Core Qt6Gui Qt6Widgets Qt6Network)
set(qt_plugins platforms/qwindows styles/qwindowsvistastyle)
include(${CMAKE_CURRENT_LIST_DIR}/DeployLicenses.cmake)

file(REMOVE_RECURSE ${DEST})
file(MAKE_DIRECTORY ${DEST}/platforms ${DEST}/styles)
set(files ${PROGRAMS} ${RUNTIME} ${HELP_FILE})
foreach(dll ${qt_dlls})
  list(APPEND files ${QT_PREFIX}/bin/${dll}.dll)
endforeach()
foreach(file ${files})
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "missing for the deployed folder: ${file}")
  endif()
endforeach()
file(COPY ${files} DESTINATION ${DEST})
foreach(plugin ${qt_plugins})
  get_filename_component(folder ${plugin} DIRECTORY)
  file(COPY ${QT_PREFIX}/plugins/${plugin}.dll DESTINATION ${DEST}/${folder})
endforeach()
DeployLicenses()

# Without their debugging sections: mingw-w64's libstdc++ alone carries some
# 20 MB of them, which users would download and install for nothing. The code
# and the exported names stay, so a DLL can still be replaced by another build.
file(GLOB_RECURSE binaries ${DEST}/*.exe ${DEST}/*.dll)
foreach(binary ${binaries})
  execute_process(COMMAND ${STRIP} --strip-debug ${binary} RESULT_VARIABLE stripped)
  if(NOT stripped EQUAL 0)
    message(FATAL_ERROR "could not strip ${binary}")
  endif()
endforeach()

# Every DLL a deployed program or DLL imports is in the folder or is one of
# Windows' own: a Qt or mingw-w64 DLL missing here would stop the program on
# a clean Windows.
file(GLOB_RECURSE binaries ${DEST}/*.exe ${DEST}/*.dll)
file(GLOB present RELATIVE ${DEST} ${DEST}/*.dll)
string(TOLOWER "${present}" present)
foreach(binary ${binaries})
  execute_process(COMMAND ${OBJDUMP} -p ${binary} OUTPUT_VARIABLE dump)
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
  foreach(import ${imports})
    string(REPLACE "DLL Name: " "" dll "${import}")
    string(TOLOWER "${dll}" dll)
    if(dll MATCHES "^(qt6|lib)" AND NOT dll IN_LIST present)
      message(FATAL_ERROR "${binary} needs ${dll}, which is not deployed")
    endif()
  endforeach()
endforeach()

get_filename_component(parent ${DEST} DIRECTORY)
get_filename_component(name ${DEST} NAME)
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip ${name}
                WORKING_DIRECTORY ${parent} RESULT_VARIABLE zipped)
if(NOT zipped EQUAL 0)
  message(FATAL_ERROR "could not write ${ZIP}")
endif()

# The uninstaller removes exactly these files and then the folders if empty,
# never a folder with whatever else is in it.
file(GLOB_RECURSE deployed RELATIVE ${DEST} ${DEST}/*)
list(SORT deployed)
set(list "; What the uninstaller removes (written by Deploy.cmake).\n")
foreach(file ${deployed})
  string(REPLACE "/" "\\" file ${file})
  string(APPEND list "Delete \"$INSTDIR\\${file}\"\n")
endforeach()
file(GLOB_RECURSE folders LIST_DIRECTORIES true RELATIVE ${DEST} ${DEST}/*)
list(SORT folders)
list(REVERSE folders) # a folder after what is in it
foreach(folder ${folders})
  if(IS_DIRECTORY ${DEST}/${folder})
    string(REPLACE "/" "\\" folder ${folder})
    string(APPEND list "RMDir \"$INSTDIR\\${folder}\"\n")
  endif()
endforeach()
file(WRITE ${parent}/files.nsh "${list}")
