// zorvex-profile-tool COMMANDS RESULTS: runs reads and writes through the
// profile service, for tests on Linux that hold its answers against the
// program's own settings file model.
//
// COMMANDS is UTF-8, one command a line, fields apart by tabs; paths are Linux
// paths (Wine's drive Z: is the Linux root):
//   read <path> <section> <key> <default>
//   write <path> <section> <key> <value>
// RESULTS gets one line per command: a read's value as UTF-16 code units in
// hexadecimal, apart by blanks; a write's "ok" or its error code.
#include "WinePath.h"

#include "win32/ProfileFile.h"

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Fields(const std::string &line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? tab : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

std::string Units(const std::wstring &text)
{
    std::string out;
    for (const wchar_t c : text) {
        char unit[8];
        std::snprintf(unit, sizeof unit, "%s%04X", out.empty() ? "" : " ", unsigned(c));
        out += unit;
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: zorvex-profile-tool COMMANDS RESULTS\n");
        return 2;
    }
    std::ifstream commands(argv[1], std::ios::binary);
    std::ofstream results(argv[2], std::ios::binary);
    if (!commands || !results) {
        std::fprintf(stderr, "cannot open %s or %s\n", argv[1], argv[2]);
        return 2;
    }
    std::string line;
    int number = 0;
    while (std::getline(commands, line)) {
        ++number;
        const std::vector<std::string> f = Fields(line);
        if (f.size() != 5) {
            std::fprintf(stderr, "line %d: expected 5 fields, got %zu\n", number, f.size());
            return 2;
        }
        if (f[0] == "read") {
            results << Units(win32::ReadIniString(WindowsPath(f[1]), Wide(f[2]), Wide(f[3]),
                                                  Wide(f[4])))
                    << '\n';
        } else if (f[0] == "write") {
            const unsigned long code =
                win32::WriteIniString(WindowsPath(f[1]), Wide(f[2]), Wide(f[3]), Wide(f[4]));
            if (code == 0)
                results << "ok\n";
            else
                results << code << '\n';
        } else {
            std::fprintf(stderr, "line %d: unknown command %s\n", number, f[0].c_str());
            return 2;
        }
    }
    return results.good() ? 0 : 1;
}
