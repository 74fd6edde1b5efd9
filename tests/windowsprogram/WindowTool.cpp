// window-tool.exe: looks at the top-level windows of a Wine prefix for the
// tests of the Windows program (no Qt; built with mingw-w64).
//
//   window-tool wait <title> <ms>   0 once a visible window has this title
//   window-tool close <title>       posts WM_CLOSE to it, as its close box does
//   window-tool end-session <title> asks it to end as a logout does
//                                   (WM_QUERYENDSESSION, then WM_ENDSESSION)
//   window-tool list                the visible windows' titles, one a line
//   window-tool lock <file> <ms>    holds a lock on the file's first byte, as
//                                   another program talking to the controller
//                                   would; prints "held" once it does
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

struct Found
{
    std::wstring title;
    std::vector<HWND> windows;
};

std::wstring TitleOf(HWND window)
{
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

BOOL CALLBACK Collect(HWND window, LPARAM context)
{
    auto *found = reinterpret_cast<Found *>(context);
    if (IsWindowVisible(window) && (found->title.empty() || TitleOf(window) == found->title))
        found->windows.push_back(window);
    return TRUE;
}

std::vector<HWND> Windows(const std::wstring &title)
{
    Found found{title, {}};
    EnumWindows(Collect, reinterpret_cast<LPARAM>(&found));
    return found.windows;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    const std::wstring command = argc > 1 ? argv[1] : L"";
    const std::wstring title = argc > 2 ? argv[2] : L"";
    if (command == L"list") {
        for (HWND window : Windows(L""))
            std::printf("%ls\n", TitleOf(window).c_str());
        return 0;
    }
    if (command == L"lock" && argc > 3) {
        const HANDLE file = CreateFileW(argv[2], GENERIC_READ | GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        OVERLAPPED at = {};
        if (file == INVALID_HANDLE_VALUE ||
            !LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
            return 1;
        std::puts("held");
        std::fflush(stdout);
        Sleep(DWORD(_wtoi(argv[3])));
        return 0;
    }
    if (command == L"wait" && argc > 3) {
        const DWORD end = GetTickCount() + DWORD(_wtoi(argv[3]));
        while (Windows(title).empty()) {
            if (GetTickCount() > end)
                return 1;
            Sleep(100);
        }
        return 0;
    }
    const std::vector<HWND> windows = Windows(title);
    if (windows.empty())
        return 1;
    if (command == L"close") {
        PostMessageW(windows.front(), WM_CLOSE, 0, 0);
        return 0;
    }
    if (command == L"end-session") {
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(windows.front(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF,
                            SMTO_ABORTIFHUNG, 10000, &answer);
        SendMessageTimeoutW(windows.front(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF,
                            SMTO_ABORTIFHUNG, 10000, &answer);
        std::printf("%d\n", int(answer));
        return 0;
    }
    std::fputs("usage: window-tool wait|close|end-session|list|lock [title|file] [ms]\n", stderr);
    return 2;
}
