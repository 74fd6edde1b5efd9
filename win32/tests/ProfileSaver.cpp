// A Windows program for the tests that save into one settings file from
// several processes at once (paths are Linux paths, as Wine's drive Z: has
// them):
//   zorvex-profile-saver save <path> <section> <rounds> <waitMs>
//     prints "ready", waits for a line on its standard input, then in each
//     round writes the section's six keys with that round's values in one
//     WriteIniKeys call and reads the section back (holding the lock, as a
//     reader that must not see a half-written file does): it must hold exactly
//     those keys, in order, with those values, whatever other savers do to
//     other sections meanwhile. Prints a line for each round that went wrong
//     and last "result <code> <wrong reads>", code being the first failed
//     write's (0: none); a failed write ends the rounds. Exit status 0 when
//     both are 0.
//   zorvex-profile-saver hold <path>
//     takes the file's lock, prints "held" and keeps it until killed.
#include "WinePath.h"

#include "win32/ProfileFile.h"
#include "win32/ProfileLock.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kKeys = 6;

void Say(const std::string &line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string Narrow(const std::wstring &text)
{
    return std::string(text.begin(), text.end()); // ASCII only here
}

win32::IniEntries Record(const std::wstring &section, int round)
{
    win32::IniEntries entries;
    for (int key = 1; key <= kKeys; ++key)
        entries.emplace_back(L"Key" + std::to_wstring(key),
                             section + L"-" + std::to_wstring(round) + L"-" + std::to_wstring(key));
    return entries;
}

// The section's lines as the profile service lists them, "key=value" each,
// read while no writer is in the middle of rewriting the file.
std::vector<std::wstring> SectionLines(const std::wstring &path, const std::wstring &section,
                                       unsigned long waitMs)
{
    const win32::ProfileLock lock(path, waitMs);
    if (lock.error() != 0)
        return {L"<lock error " + std::to_wstring(lock.error()) + L">"};
    std::vector<wchar_t> buffer(4096);
    const DWORD copied = GetPrivateProfileSectionW(section.c_str(), buffer.data(),
                                                   DWORD(buffer.size()), path.c_str());
    std::vector<std::wstring> lines;
    for (const wchar_t *line = buffer.data(); line < buffer.data() + copied && *line;
         line += lines.back().size() + 1)
        lines.emplace_back(line);
    return lines;
}

std::string Joined(const std::vector<std::wstring> &lines)
{
    std::string out;
    for (const std::wstring &line : lines)
        out += (out.empty() ? "" : " ") + Narrow(line);
    return out;
}

int Save(const std::wstring &path, const std::wstring &section, int rounds, unsigned long waitMs)
{
    Say("ready");
    char go[16];
    if (!std::fgets(go, sizeof go, stdin))
        return 2;
    unsigned long failed = 0;
    int wrongReads = 0;
    for (int round = 0; round < rounds && failed == 0; ++round) {
        const win32::IniEntries record = Record(section, round);
        failed = win32::WriteIniKeys(path, section, record, waitMs);
        if (failed != 0) {
            Say("round " + std::to_string(round) + ": write failed with " + std::to_string(failed));
            break;
        }
        std::vector<std::wstring> expected;
        for (const auto &[key, value] : record)
            expected.push_back(key + L"=" + value);
        const std::vector<std::wstring> found = SectionLines(path, section, waitMs);
        if (found != expected) {
            ++wrongReads;
            Say("round " + std::to_string(round) + ": read back " + Joined(found));
        }
    }
    Say("result " + std::to_string(failed) + " " + std::to_string(wrongReads));
    return failed == 0 && wrongReads == 0 ? 0 : 1;
}

int Hold(const std::wstring &path)
{
    const win32::ProfileLock lock(path, 0);
    if (lock.error() != 0) {
        Say("error " + std::to_string(lock.error()));
        return 1;
    }
    Say("held");
    for (;;)
        Sleep(INFINITE);
}

} // namespace

int main(int argc, char **argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "save" && argc == 6)
        return Save(WindowsPath(argv[2]), Wide(argv[3]), std::atoi(argv[4]),
                    std::strtoul(argv[5], nullptr, 10));
    if (mode == "hold" && argc == 3)
        return Hold(WindowsPath(argv[2]));
    std::fprintf(stderr, "usage: zorvex-profile-saver save <path> <section> <rounds> <waitMs> | "
                         "hold <path>\n");
    return 2;
}
