# The licences of what the deployed folder holds, for Deploy.cmake: the
# utility's own (LICENSE.txt), and in licenses/ Qt's (LGPL-3.0 with the GPL-3.0
# it builds on, Debian's copyright file of the Qt source, where that source
# is) and the mingw-w64 runtime's (Debian's copyright file of each DLL's
# package). licenses/README.txt says which is whose.

# The Debian package a file belongs to.
function(OwningPackage file out)
  # dpkg knows the file by its plain path, not one with ".." in it.
  get_filename_component(file ${file} ABSOLUTE)
  execute_process(COMMAND dpkg-query -S ${file} OUTPUT_VARIABLE owner RESULT_VARIABLE failed
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(failed)
    message(FATAL_ERROR "no Debian package holds ${file}: its licence is unknown")
  endif()
  string(REGEX REPLACE ":.*" "" owner "${owner}")
  set(${out} ${owner} PARENT_SCOPE)
endfunction()

# The Debian version of the Qt source the Windows Qt was built from: the
# first line of its cache stamp ("Qt <version> (Debian qt6-base) ...").
function(QtSourceVersion out)
  file(STRINGS ${QT_PREFIX}/zorvex-qt.stamp stamp LIMIT_COUNT 1)
  if(NOT stamp MATCHES "^Qt ([^ ]+) \\(Debian qt6-base\\)")
    message(FATAL_ERROR "no Qt source version in ${QT_PREFIX}/zorvex-qt.stamp")
  endif()
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

function(DeployLicenses)
  set(dir ${DEST}/licenses)
  file(MAKE_DIRECTORY ${dir})
  configure_file(${LICENSE_FILE} ${DEST}/LICENSE.txt COPYONLY)
  configure_file(${LICENSE_TEXTS}/LGPL-3.0-only.txt ${dir}/Qt-LGPL-3.0.txt COPYONLY)
  configure_file(${LICENSE_TEXTS}/GPL-3.0-only.txt ${dir}/GPL-3.0.txt COPYONLY)
  configure_file(${QT_COPYRIGHT} ${dir}/Qt-copyright.txt COPYONLY)
  QtSourceVersion(qt_version)

  set(runtime_lines "")
  foreach(dll ${RUNTIME})
    OwningPackage(${dll} package)
    configure_file(/usr/share/doc/${package}/copyright ${dir}/${package}.txt COPYONLY)
    get_filename_component(name ${dll} NAME)
    string(APPEND runtime_lines "  ${name}: ${package}.txt\n")
  endforeach()

  string(REPLACE "+" "%2B" qt_url_version ${qt_version})
  file(WRITE ${dir}/README.txt
"Licences of the Zorvex port utility and of what it ships with

The Zorvex port utility itself (zorvex.exe, zorvexctl.exe, Zorva.chm):
  the MIT licence, LICENSE.txt in the program's folder.

Qt ${qt_version} (Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll, Qt6Network.dll,
platforms\\qwindows.dll, styles\\qwindowsvistastyle.dll):
  the GNU Lesser General Public License version 3, Qt-LGPL-3.0.txt, which
  builds on the GNU General Public License version 3, GPL-3.0.txt.
  Qt-copyright.txt lists Qt's authors and the licences of the code Qt
  includes from other projects.
  These DLLs are built unchanged from Debian's qt6-base source package,
  version ${qt_version}:
    apt-get source qt6-base=${qt_version}
  on Debian, or https://snapshot.debian.org/package/qt6-base/${qt_url_version}/
  The utility loads them as separate DLLs: you may replace them with your own
  build of the same Qt version.

The mingw-w64 runtime (GCC's libstdc++ and libgcc under the GPL version 3
with the GCC Runtime Library Exception, GPL-3.0.txt; winpthreads under the
MIT licence), as Debian's packages describe them:
${runtime_lines}")
endfunction()
