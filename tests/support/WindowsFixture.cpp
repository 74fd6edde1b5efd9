#include "WindowsFixture.h"

#include "host/IniFileStore.h"
#include "host/PortListLinux.h"
#include "host/SettingsLocation.h"
#include "ui/AboutBox.h"
#include "ui/MainForm.h"
#include "ui/SettingsForm.h"

#include <QDir>
#include <QFile>

namespace {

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
    services.networkName = nameSource ? nameSource : &name;
    m_main = std::make_unique<TMainForm>(state, services);
    state.MainForm = m_main.get();
    m_settings = std::make_unique<TSettingsForm>(state, services);
    state.SettingsForm = m_settings.get();
    m_about = std::make_unique<TAboutBox>(state, services);
    state.AboutBox = m_about.get();
}

void WindowsFixture::destroy()
{
    m_about.reset();
    state.AboutBox = nullptr;
    m_settings.reset();
    state.SettingsForm = nullptr;
    m_main.reset();
    state.MainForm = nullptr;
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

QString WindowsFixture::iniText() const
{
    QFile file(QDir(configDir()).filePath(QStringLiteral("Zorva.ini")));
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
