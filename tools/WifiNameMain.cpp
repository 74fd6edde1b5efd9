// zorvex-wifi-name: prints the name of the connected Wi-Fi network exactly as the
// utility learns it at start-up, and exits 0; with none (no NetworkManager, no
// Wi-Fi device, not connected) prints nothing and exits 1. scripts/start.sh
// uses it to choose between the utility and the demonstration.
#include "host/NetworkNameLinux.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    NetworkManagerName source;
    const QString name = source.GetNetworkSSID();
    if (name.isEmpty())
        return 1;
    QTextStream(stdout) << name << Qt::endl;
    return 0;
}
