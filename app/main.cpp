#include "app/Platform.h"
#include "app/RunApplication.h"

#include <QApplication>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zorvex"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zorvex port utility"));
    const std::unique_ptr<Platform> platform = MakePlatform();
    return RunApplication(platform->services);
}
