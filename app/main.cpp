#include "app/Platform.h"
#include "app/RunApplication.h"

#include <QApplication>

#include <memory>

int main(int argc, char *argv[])
{
    PrepareProcess();
    QApplication app(argc, argv);
    // The application's title, used by its message boxes. Not the display name:
    // that would be appended to every window's caption.
    QApplication::setApplicationName(QStringLiteral("Zorvex port utility"));
    const std::unique_ptr<Platform> platform = MakePlatform();
    return RunApplication(platform->services);
}
