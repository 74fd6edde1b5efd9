# Run right after project() in the Windows configure check: Debian's Qt
# targets name Linux libraries, which a Windows build would link through
# import libraries; a stand-in name lets the build files be generated.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Network SerialPort DBus Gui Widgets Test)
foreach(module Core Network SerialPort DBus Gui Widgets Test)
  foreach(config "" _RELEASE _RELWITHDEBINFO _DEBUG _MINSIZEREL)
    set_target_properties(Qt6::${module} PROPERTIES IMPORTED_IMPLIB${config} qt6-stand-in.lib)
  endforeach()
endforeach()
