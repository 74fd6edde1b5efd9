// The yardstick for the program's start-up: an empty Qt Widgets window of a
// given size, started and traced the same way.
//   zorvex-bare-window <width> <height>
#include "app/StartupTrace.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const int width = arguments.size() > 2 ? arguments.at(1).toInt() : 372;
    const int height = arguments.size() > 2 ? arguments.at(2).toInt() : 348;
    QWidget window;
    window.setFixedSize(width, height);
    window.show();
    TraceFirstShown(&window);
    return QApplication::exec();
}
