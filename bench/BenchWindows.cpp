/*
 * Wires the program's real windows to scratch settings and listed answers. The constructor fills
 * the services once; create adds the name source and builds the windows from them and the shared
 * state, so writeIni and the prepared ports come before it when the windows should start from
 * them. Before create and after destroy, main and settings return null.
 */
#include "BenchWindows.h"

#include "host/PortListLinux.h"
#include "host/ProfileStore.h"
#include "host/SerialDevice.h"
#include "host/SettingsLocation.h"
#include "host/SystemSources.h"
#include "ui/ProgramWindows.h"

#include <QDir>
#include <QFile>

BenchWindows::BenchWindows()
{
    m_services.prompts = &prompts;
    m_services.configBase = [this] { return m_config.path(); };
    // The ports folder's entries without the machine's own serial devices.
    m_services.makePortList = [](const QString &dir) -> std::unique_ptr<PortListSource> {
        return std::make_unique<PortListLinux>(dir, [] { return QList<SystemPortInfo>(); });
    };
    m_services.makeProfileStore = MakeSystemProfileStore;
}

BenchWindows::~BenchWindows()
{
    destroy();
}

QString BenchWindows::portsDir() const
{
    const QString dir = PortsDirBeside(SettingsFilePath(m_config.path()));
    QDir().mkpath(dir);
    return dir;
}

void BenchWindows::writeIni(const QByteArray &bytes) const
{
    QFile file(SettingsFilePath(m_config.path()));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

void BenchWindows::create(NetworkNameSource *name)
{
    // Only the pointer is kept, so the caller's object has to live until the windows are gone.
    m_services.networkName = name;
    m_windows = std::make_unique<ProgramWindows>(state, m_services);
}

void BenchWindows::destroy()
{
    m_windows.reset();
}

TMainForm *BenchWindows::main() const
{
    return m_windows ? m_windows->main() : nullptr;
}

TSettingsForm *BenchWindows::settings() const
{
    return m_windows ? m_windows->settings() : nullptr;
}
