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
//   window-tool keys <title> <key>...  brings the window to the front and types
//                                   the keys on it, as the user would: "ctrl+c",
//                                   "alt+l", "escape", "return"
//   window-tool copy <title> <ms>   Ctrl+C on the window, then prints the text
//                                   it put on the clipboard, in UTF-8 (a message
//                                   box copies its title, text and buttons)
//   window-tool note <file> <text>  writes the text to the file, in UTF-8: a
//                                   stand-in for the program a link opens
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <cwctype>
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

void Press(std::vector<INPUT> &inputs, WORD key, bool down)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    inputs.push_back(input);
}

// "ctrl+alt+x" as the virtual keys to hold and the key to strike; 0 when unknown.
WORD KeyOf(const std::wstring &name, std::vector<WORD> &held)
{
    std::wstring rest = name;
    for (size_t plus; (plus = rest.find(L'+')) != std::wstring::npos; rest.erase(0, plus + 1)) {
        const std::wstring modifier = rest.substr(0, plus);
        held.push_back(modifier == L"ctrl" ? VK_CONTROL : modifier == L"alt" ? VK_MENU : VK_SHIFT);
    }
    if (rest == L"escape")
        return VK_ESCAPE;
    if (rest == L"return")
        return VK_RETURN;
    if (rest == L"tab")
        return VK_TAB;
    if (rest.size() == 1 && std::iswalnum(rest[0]))
        return WORD(std::towupper(rest[0]));
    return 0;
}

// Brings the window to the front, waiting until it is there.
bool ToFront(HWND window)
{
    const DWORD end = GetTickCount() + 10000;
    while (GetForegroundWindow() != window) {
        SetForegroundWindow(window);
        if (GetTickCount() > end)
            return false;
        Sleep(50);
    }
    return true;
}

bool TypeKeys(HWND window, wchar_t **keys, int count)
{
    if (!ToFront(window))
        return false;
    for (int i = 0; i < count; ++i) {
        std::vector<WORD> held;
        const WORD key = KeyOf(keys[i], held);
        if (key == 0)
            return false;
        std::vector<INPUT> inputs;
        for (const WORD modifier : held)
            Press(inputs, modifier, true);
        Press(inputs, key, true);
        Press(inputs, key, false);
        for (auto at = held.rbegin(); at != held.rend(); ++at)
            Press(inputs, *at, false);
        if (SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT)) != inputs.size())
            return false;
    }
    return true;
}

// The clipboard's text as UTF-8, or nothing. The clipboard is left empty: its
// owner then has nothing to hand over as it ends.
std::string TakeClipboardText()
{
    std::string text;
    if (!OpenClipboard(nullptr))
        return text;
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto *units = static_cast<const wchar_t *>(GlobalLock(data))) {
            const int size =
                WideCharToMultiByte(CP_UTF8, 0, units, -1, nullptr, 0, nullptr, nullptr);
            if (size > 1) {
                text.resize(size_t(size));
                WideCharToMultiByte(CP_UTF8, 0, units, -1, &text[0], size, nullptr, nullptr);
                text.resize(size_t(size - 1));
            }
            GlobalUnlock(data);
        }
    }
    EmptyClipboard();
    CloseClipboard();
    return text;
}

// Ctrl+C on the window, and the text it copied once the clipboard changes.
int CopyText(HWND window, DWORD ms)
{
    const DWORD before = GetClipboardSequenceNumber();
    wchar_t copy[] = L"ctrl+c";
    wchar_t *keys[] = {copy};
    if (!TypeKeys(window, keys, 1))
        return 1;
    const DWORD end = GetTickCount() + ms;
    while (GetClipboardSequenceNumber() == before || !IsClipboardFormatAvailable(CF_UNICODETEXT)) {
        if (GetTickCount() > end)
            return 1;
        Sleep(50);
    }
    std::fputs(TakeClipboardText().c_str(), stdout);
    std::fflush(stdout);
    return 0;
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
    if (command == L"note" && argc > 3) {
        FILE *file = _wfopen(argv[2], L"wb");
        if (!file)
            return 1;
        const int size = WideCharToMultiByte(CP_UTF8, 0, argv[3], -1, nullptr, 0, nullptr, nullptr);
        std::string text(size_t(size > 0 ? size : 1), '\0');
        WideCharToMultiByte(CP_UTF8, 0, argv[3], -1, &text[0], size, nullptr, nullptr);
        std::fputs(text.c_str(), file);
        return std::fclose(file) == 0 ? 0 : 1;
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
    if (command == L"keys" && argc > 3)
        return TypeKeys(windows.front(), argv + 3, argc - 3) ? 0 : 1;
    if (command == L"copy" && argc > 3)
        return CopyText(windows.front(), DWORD(_wtoi(argv[3])));
    if (command == L"end-session") {
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(windows.front(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF,
                            SMTO_ABORTIFHUNG, 10000, &answer);
        SendMessageTimeoutW(windows.front(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF,
                            SMTO_ABORTIFHUNG, 10000, &answer);
        std::printf("%d\n", int(answer));
        return 0;
    }
    std::fputs("usage: window-tool wait|close|end-session|list|lock|keys|copy|note [title|file] "
               "[ms|key...]\n",
               stderr);
    return 2;
}
