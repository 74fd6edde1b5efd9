#include "WindowsFixture.h"

#include <QComboBox>

#include "host/IniFileStore.h"
#include "host/PortListLinux.h"
#include "host/SettingsLocation.h"

#include <QDir>
#include <QFile>

namespace {

// Passes on only mappedPorts() of the real list, which leaves out the system's devices.
class MappedPortsOnly : public PortListSource
{
public:
    explicit MappedPortsOnly(QString portsDir) : m_list(std::move(portsDir)) {}
    QStringList serialPorts() const override { return m_list.mappedPorts(); }

private:
    PortListLinux m_list;
};

} // namespace

WindowsFixture::WindowsFixture()
{
    services.help = &help;
    services.prompts = &prompts;
    services.configBase = [this] { return config.path(); };
    // Only the ports folder: the machine's own serial devices stay out of the tests.
    services.makePortList = [](const QString &portsDir) -> std::unique_ptr<PortListSource> {
        return std::make_unique<MappedPortsOnly>(portsDir);
    };
    services.makeProfileStore = [](const QString &iniFilePath) -> std::unique_ptr<ProfileStore> {
        return std::make_unique<IniFileStore>(iniFilePath);
    };
}

WindowsFixture::~WindowsFixture()
{
    destroy();
}

void WindowsFixture::create(NetworkNameSource *nameSource)
{
    // Overwrites any networkName a test put into services; another source has to come in as the
    // argument.
    services.networkName = nameSource ? nameSource : &name;
    m_windows = std::make_unique<ProgramWindows>(state, services);
}

void WindowsFixture::destroy()
{
    // The windows must go while services, state and the temporary folder still exist, since the
    // dialog saves once more.
    m_windows.reset();
}

QString WindowsFixture::configDir() const
{
    return SettingsDirectory(config.path());
}

QString WindowsFixture::portsDir() const
{
    const QString dir = QDir(configDir()).filePath(QStringLiteral("ports"));
    QDir().mkpath(dir);
    return dir;
}

bool WindowsFixture::addPort(const QString &name) const
{
    // Each added port links to the one m_terminal, so COM5 and COM9 would be two names of the same
    // device. A name already taken gives false.
    return m_terminal.linkAs(QDir(portsDir()).filePath(name));
}

QString WindowsFixture::iniText() const
{
    QFile file(QDir(configDir()).filePath(QStringLiteral("Zorva.ini")));
    // A missing file reads the same as an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

void WindowsFixture::writeIni(const QByteArray &bytes) const
{
    QFile file(QDir(configDir()).filePath(QStringLiteral("Zorva.ini")));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QStringList ComboItems(const QComboBox *box)
{
    QStringList result;
    for (int i = 0; i < box->count(); ++i)
        result << box->itemText(i);
    return result;
}
