// window-tool.exe: looks at the top-level windows of a Wine prefix for the
// tests of the Windows program (no Qt; built with mingw-w64).
//
// A title ending in "*" stands for every title that starts with the rest.
//   window-tool wait <title> <ms>   0 once a visible window has this title
//   window-tool close <title>       posts WM_CLOSE to it, as its close box does
//   window-tool end-session <title> asks it to end as a logout does
//                                   (WM_QUERYENDSESSION, then WM_ENDSESSION)
//   window-tool list                the visible windows' titles, one a line
//   window-tool lock <file> <ms>    holds a lock on the file's first byte, as
//                                   another program talking to the controller
//                                   would; prints "held" once it does
//   window-tool size <title>        its client area's width and height
//   window-tool click <title> <x> <y>
//                                   a left click at that point of its client
//                                   area, posted as the mouse would send it
//   window-tool key <title> <key> [ctrl|alt]
//                                   the window brought to the front and the key
//                                   typed (F1, Escape, Return or a letter or
//                                   digit), with Ctrl or Alt held if asked
//   window-tool controls <title>    its child windows, one a line:
//                                   "<class>|<text>|<checked 0 or 1>"
//   window-tool press <title> <text>
//                                   clicks its button with that text ("&"s
//                                   left out), as a click of the mouse would
//   window-tool clipboard           the clipboard's text
//   window-tool clear-clipboard     empties the clipboard
//   window-tool tree <title>        the top-level entries of its first tree
//                                   view, one a line (read from its process)
//   window-tool keys <title> <key>...  brings the window to the front and types
//                                   the keys on it, as the user would: "ctrl+c",
//                                   "alt+l", "escape", "return"
//   window-tool copy <title> <ms>   Ctrl+C on the window, then prints the text
//                                   it put on the clipboard, in UTF-8 (a message
//                                   box copies its title, text and buttons)
//   window-tool note <file> <text>  writes the text to the file, in UTF-8: a
//                                   stand-in for the program a link opens
//   window-tool run <program>       starts the program, waits for it, and
//                                   prints "exit <code>": its exit code as
//                                   Windows has it. When Wine's server finds a
//                                   process's Linux side still there shortly
//                                   after its last thread ended, it kills it
//                                   (SIGKILL), so the Linux status can say
//                                   "killed" of a program that ended with 0.
//                                   The program is in a job that ends with this
//                                   tool, so that killing the tool ends it too.
//   window-tool answers <title> <ms>
//                                   0 when its thread handles a message sent
//                                   to it within ms: the window is not frozen
#include "ChildWindows.h"

#include <windows.h>

#include <commctrl.h>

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

// A title ending in "*" matches every title that starts with the rest.
bool TitleMatches(const std::wstring &title, const std::wstring &wanted)
{
    if (!wanted.empty() && wanted.back() == L'*')
        return title.compare(0, wanted.size() - 1, wanted, 0, wanted.size() - 1) == 0;
    return title == wanted;
}

BOOL CALLBACK Collect(HWND window, LPARAM context)
{
    auto *found = reinterpret_cast<Found *>(context);
    if (IsWindowVisible(window) &&
        (found->title.empty() || TitleMatches(TitleOf(window), found->title)))
        found->windows.push_back(window);
    return TRUE;
}

std::vector<HWND> Windows(const std::wstring &title)
{
    Found found{title, {}};
    EnumWindows(Collect, reinterpret_cast<LPARAM>(&found));
    return found.windows;
}

std::string Utf8(const std::wstring &text)
{
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(size_t(size > 0 ? size : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], size, nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
}

WORD VirtualKey(const std::wstring &name)
{
    if (name == L"F1")
        return VK_F1;
    if (name == L"Escape")
        return VK_ESCAPE;
    if (name == L"Return")
        return VK_RETURN;
    return name.size() == 1 ? WORD(towupper(name[0])) : 0;
}

INPUT KeyInput(WORD key, bool up)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

int TypeKey(HWND window, WORD key, WORD modifier)
{
    if (!key)
        return 2;
    SetForegroundWindow(window);
    for (int i = 0; i < 50 && GetForegroundWindow() != window; ++i)
        Sleep(100);
    if (GetForegroundWindow() != window)
        return 1;
    std::vector<INPUT> inputs;
    if (modifier)
        inputs.push_back(KeyInput(modifier, false));
    inputs.push_back(KeyInput(key, false));
    inputs.push_back(KeyInput(key, true));
    if (modifier)
        inputs.push_back(KeyInput(modifier, true));
    return SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size() ? 0 : 1;
}

int Click(HWND window, int x, int y)
{
    const LPARAM at = MAKELPARAM(x, y);
    PostMessageW(window, WM_MOUSEMOVE, 0, at);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(window, WM_LBUTTONUP, 0, at);
    return 0;
}

int PrintClipboard()
{
    if (!OpenClipboard(nullptr))
        return 1;
    const HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const auto *text = data ? static_cast<const wchar_t *>(GlobalLock(data)) : nullptr;
    if (text) {
        std::printf("%s\n", Utf8(text).c_str());
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text ? 0 : 1;
}

HWND FirstChildOfClass(HWND parent, const wchar_t *className)
{
    struct Search
    {
        const wchar_t *className;
        HWND found;
    } search{className, nullptr};
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM context) {
            auto *search = reinterpret_cast<Search *>(context);
            wchar_t name[256] = {};
            GetClassNameW(child, name, 256);
            if (std::wcscmp(name, search->className) != 0)
                return TRUE;
            search->found = child;
            return FALSE;
        },
        LPARAM(&search));
    return search.found;
}

std::wstring WithoutAmpersands(std::wstring text)
{
    std::wstring out;
    for (wchar_t c : text)
        if (c != L'&')
            out += c;
    return out;
}

int PrintControls(HWND window)
{
    for (HWND child : ChildWindows(window)) {
        if (!IsWindowVisible(child))
            continue;
        wchar_t name[256] = {};
        GetClassNameW(child, name, 256);
        const LRESULT checked = SendMessageW(child, BM_GETCHECK, 0, 0);
        std::printf("%s|%s|%d\n", Utf8(name).c_str(), Utf8(TitleOf(child)).c_str(),
                    checked == BST_CHECKED ? 1 : 0);
    }
    return 0;
}

int Press(HWND window, const std::wstring &text)
{
    for (HWND child : ChildWindows(window)) {
        if (IsWindowVisible(child) && IsWindowEnabled(child) &&
            WithoutAmpersands(TitleOf(child)) == text) {
            PostMessageW(child, BM_CLICK, 0, 0);
            return 0;
        }
    }
    return 1;
}

// The tree view belongs to another process: its items are asked for through
// memory of that process.
int PrintTree(HWND window)
{
    const HWND tree = FirstChildOfClass(window, WC_TREEVIEWW);
    DWORD processId = 0;
    GetWindowThreadProcessId(tree, &processId);
    const HANDLE process =
        tree ? OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE,
                           processId)
             : nullptr;
    if (!process)
        return 1;
    constexpr SIZE_T textChars = 512;
    auto *remote = static_cast<char *>(VirtualAllocEx(process, nullptr,
                                                      sizeof(TVITEMW) + textChars * sizeof(wchar_t),
                                                      MEM_COMMIT, PAGE_READWRITE));
    auto *remoteText = reinterpret_cast<wchar_t *>(remote + sizeof(TVITEMW));
    auto item = HTREEITEM(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    for (; remote && item;
         item = HTREEITEM(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, LPARAM(item)))) {
        TVITEMW data = {};
        data.mask = TVIF_TEXT;
        data.hItem = item;
        data.pszText = remoteText;
        data.cchTextMax = int(textChars);
        wchar_t text[textChars] = {};
        SIZE_T done = 0;
        if (!WriteProcessMemory(process, remote, &data, sizeof(data), &done) ||
            !SendMessageW(tree, TVM_GETITEMW, 0, LPARAM(remote)) ||
            !ReadProcessMemory(process, remoteText, text, sizeof(text) - sizeof(wchar_t), &done))
            break;
        std::printf("%s\n", Utf8(text).c_str());
    }
    if (remote)
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return remote ? 0 : 1;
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

// Runs the program to its end and prints its exit code, as `run` does.
int RunToEnd(const wchar_t *program)
{
    std::wstring command = L"\"" + std::wstring(program) + L"\"";
    const HANDLE job = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!job || !SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits,
                                         sizeof limits)) {
        std::fprintf(stderr, "window-tool: no job object (%lu)\n", GetLastError());
        return 2;
    }
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
                        nullptr, &startup, &started)) {
        std::fprintf(stderr, "window-tool: cannot start it (%lu)\n", GetLastError());
        return 2;
    }
    AssignProcessToJobObject(job, started.hProcess);
    ResumeThread(started.hThread);
    WaitForSingleObject(started.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(started.hProcess, &code);
    std::printf("exit %lu\n", code);
    std::fflush(stdout);
    return 0;
}

int wmain(int argc, wchar_t **argv)
{
    const std::wstring command = argc > 1 ? argv[1] : L"";
    const std::wstring title = argc > 2 ? argv[2] : L"";
    if (command == L"run")
        return RunToEnd(title.c_str());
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
    if (command == L"clipboard")
        return PrintClipboard();
    if (command == L"clear-clipboard") {
        if (!OpenClipboard(nullptr))
            return 1;
        EmptyClipboard();
        CloseClipboard();
        return 0;
    }
    const std::vector<HWND> windows = Windows(title);
    if (windows.empty())
        return 1;
    if (command == L"size") {
        RECT client = {};
        GetClientRect(windows.front(), &client);
        std::printf("%ld %ld\n", client.right, client.bottom);
        return 0;
    }
    if (command == L"click" && argc > 4)
        return Click(windows.front(), _wtoi(argv[3]), _wtoi(argv[4]));
    if (command == L"key" && argc > 3) {
        const std::wstring modifier = argc > 4 ? argv[4] : L"";
        return TypeKey(windows.front(), VirtualKey(argv[3]),
                       modifier == L"ctrl"  ? VK_CONTROL
                       : modifier == L"alt" ? VK_MENU
                                            : 0);
    }
    if (command == L"tree")
        return PrintTree(windows.front());
    if (command == L"controls")
        return PrintControls(windows.front());
    if (command == L"press" && argc > 3)
        return Press(windows.front(), argv[3]);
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
    if (command == L"answers" && argc > 3) {
        DWORD_PTR answer = 0;
        return SendMessageTimeoutW(windows.front(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK,
                                   UINT(_wtoi(argv[3])), &answer)
                   ? 0
                   : 1;
    }
    std::fputs("usage: window-tool wait|close|end-session|list|lock|size|click|key|keys|"
               "copy|note|clipboard|clear-clipboard|tree|controls|press|answers "
               "[title|file] [ms|x y|key...]\n",
               stderr);
    return 2;
}
