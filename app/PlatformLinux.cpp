#include "app/HelpViewerDesktop.h"
#include "app/Platform.h"

#include <QByteArray>
#include <QFileInfo>

std::unique_ptr<Platform> MakePlatform()
{
    auto platform = std::make_unique<Platform>();
    platform->setHelp(std::make_unique<HelpViewerDesktop>());
    return platform;
}

void PrepareProcess()
{
    // Qt asks the session bus at start-up (the accessibility bridge, the
    // global menu bar), and with none named D-Bus would start one of its own
    // (dbus-launch) and leave it running. A desktop names its bus, or keeps
    // it where D-Bus looks first; without either there is none to find, and
    // the program starts no process to make one.
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        return;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo::exists(QString::fromLocal8Bit(runtime + "/bus")))
        return;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}
