# Qt's headers, parsed once per build instead of once per file: most of a
# small file's compile time went to parsing them (a file of host/ took 3.2 s
# of CPU, 1.6 s with these precompiled). One precompiled header serves every
# target that reaches Qt through zorvexcore. It holds headers of Qt Core and
# Qt Network only, which every such target has, so that zorvexctl never sees
# a widget's header; Qt's headers test no macro that differs between the
# targets of one build (only QT_NO_DEBUG), so the one header fits them all.
# ccache keeps it too, with the sloppiness scripts/compiler-cache.sh sets.
# The fuzz build (clang) parses the headers as before: it is small.

set(zorvex_precompiled_qt_headers
  <QByteArray> <QCoreApplication> <QDeadlineTimer> <QDir> <QElapsedTimer>
  <QEventLoop> <QFile> <QFileInfo> <QHash> <QHostAddress> <QJsonArray>
  <QJsonDocument> <QJsonObject> <QList> <QLoggingCategory> <QObject> <QPointer>
  <QProcess> <QRegularExpression> <QScopeGuard> <QSet> <QSocketNotifier>
  <QString> <QStringList> <QTcpServer> <QTcpSocket> <QTemporaryDir> <QThread>
  <QTimer> <QUdpSocket> <QVariant>
  <functional> <memory> <string> <vector>)

# The targets of DIR and the folders below it.
function(zorvex_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    zorvex_targets_below(${subdir} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Gives every library and program that links zorvexcore, itself or through
# another such target, the precompiled Qt headers. Called once every target
# is defined.
function(zorvex_precompile_qt_headers)
  if(ZORVEX_BUILD_FUZZERS)
    return()
  endif()
  add_library(zorvexpch OBJECT ${CMAKE_SOURCE_DIR}/cmake/PrecompiledQt.cpp)
  target_link_libraries(zorvexpch PRIVATE Qt6::Core Qt6::Network)
  target_precompile_headers(zorvexpch PRIVATE ${zorvex_precompiled_qt_headers})

  zorvex_targets_below(${CMAKE_SOURCE_DIR} targets)
  set(users zorvexcore)
  set(changed TRUE)
  while(changed)
    set(changed FALSE)
    foreach(target IN LISTS targets)
      if(target IN_LIST users)
        continue()
      endif()
      get_target_property(type ${target} TYPE)
      if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$")
        continue()
      endif()
      get_target_property(libs ${target} LINK_LIBRARIES)
      foreach(lib IN LISTS libs)
        if(lib IN_LIST users)
          list(APPEND users ${target})
          set(changed TRUE)
          break()
        endif()
      endforeach()
    endforeach()
  endwhile()
  foreach(target IN LISTS users)
    target_precompile_headers(${target} REUSE_FROM zorvexpch)
  endforeach()
endfunction()
