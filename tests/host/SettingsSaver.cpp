// A second program for the tests, on the real settings code:
//   zorvex-test-saver save <settings file> <name> <count>
//     prints "ready", waits for a line on its standard input, then saves the
//     records SaverRecord(name, 0 .. count - 1) one after the other;
//   zorvex-test-saver hold <settings file>
//     takes the file's lock, prints "held" and keeps it until killed.
#include "SaverRecords.h"

#include "host/IniFileStore.h"
#include "host/SettingsFileLock.h"
#include "host/SettingsWriteError.h"

#include <QCoreApplication>

#include <cstdio>
#include <unistd.h>

namespace {

void Say(const char *line)
{
    std::puts(line);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    try {
        if (args.size() == 5 && args[1] == QLatin1String("save")) {
            const QString &path = args[2];
            const QString &name = args[3];
            const int count = args[4].toInt();
            Say("ready");
            char go[16];
            if (!std::fgets(go, sizeof go, stdin))
                return 2;
            for (int i = 0; i < count; ++i) {
                IniFileStore store(path);
                SaveNetworkRecord(store, SaverNetwork(name, i), SaverRecord(name, i));
            }
            return 0;
        }
        if (args.size() == 3 && args[1] == QLatin1String("hold")) {
            const SettingsFileLock lock(args[2], 0);
            Say("held");
            for (;;)
                ::pause();
        }
    } catch (const SettingsWriteError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    std::fprintf(stderr, "usage: zorvex-test-saver save <file> <name> <count> | hold <file>\n");
    return 2;
}
