// Opens a help file's table of contents through the program's own help call
// and reports what the HTML Help viewer showed, for tests/windows to compare
// with the help project:
//   zorvex-help-check <help file, Linux path> <window title>
// prints "shown 1|0", then, when the titled window appeared, "window" and
// one "entry <text>" line per top-level entry of its contents tree, and
// "closed 1|0" after closing it; any other window the call left open (a
// message box of the system) as "other <class> <title>" and its texts as
// "text <text>", before it is closed too. Output is UTF-8.
#include "ChildWindows.h"
#include "WinePath.h"

#include "win32/HtmlHelp.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring &text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), &out[0], size, nullptr, nullptr);
    return out;
}

std::wstring WindowText(HWND window)
{
    wchar_t text[512] = L"";
    GetWindowTextW(window, text, 512);
    return text;
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[256] = L"";
    GetClassNameW(window, name, 256);
    return name;
}

// Lets the viewer (which lives on this thread) do its work for a while.
void Pump(DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < milliseconds) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(20);
    }
}

std::vector<HWND> OwnTopLevelWindows()
{
    std::vector<HWND> windows;
    EnumWindows(
        [](HWND window, LPARAM list) {
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            if (process == GetCurrentProcessId() && IsWindowVisible(window))
                reinterpret_cast<std::vector<HWND> *>(list)->push_back(window);
            return TRUE;
        },
        LPARAM(&windows));
    return windows;
}

void PrintTreeEntries(HWND viewer)
{
    for (HWND child : ChildWindows(viewer)) {
        if (ClassOf(child) != WC_TREEVIEWW)
            continue;
        auto item = HTREEITEM(SendMessageW(child, TVM_GETNEXTITEM, TVGN_ROOT, 0));
        for (; item;
             item = HTREEITEM(SendMessageW(child, TVM_GETNEXTITEM, TVGN_NEXT, LPARAM(item)))) {
            wchar_t text[512] = L"";
            TVITEMW data = {};
            data.mask = TVIF_TEXT;
            data.hItem = item;
            data.pszText = text;
            data.cchTextMax = 512;
            SendMessageW(child, TVM_GETITEMW, 0, LPARAM(&data));
            std::printf("entry %s\n", Utf8(text).c_str());
        }
    }
}

bool CloseAndWait(HWND window)
{
    PostMessageW(window, WM_CLOSE, 0, 0);
    for (int i = 0; i < 100 && IsWindow(window); ++i)
        Pump(50);
    return !IsWindow(window);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::printf("usage: zorvex-help-check <help file> <window title>\n");
        return 2;
    }
    const std::wstring title = Wide(argv[2]);
    // A missing file may make the system show a message box and wait for it
    // inside the call: close it from a timer on this thread.
    SetTimer(nullptr, 0, 3000, [](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        for (HWND window : OwnTopLevelWindows()) {
            if (ClassOf(window) == L"#32770") {
                std::printf("other %s %s\n", Utf8(ClassOf(window)).c_str(),
                            Utf8(WindowText(window)).c_str());
                for (HWND child : ChildWindows(window)) {
                    if (ClassOf(child) == L"Static" && !WindowText(child).empty())
                        std::printf("text %s\n", Utf8(WindowText(child)).c_str());
                }
                EndDialog(window, IDOK);
                PostMessageW(window, WM_CLOSE, 0, 0);
            }
        }
    });
    const bool shown = win32::ShowHelpContents(WindowsPath(argv[1]));
    std::printf("shown %d\n", shown ? 1 : 0);

    HWND viewer = nullptr;
    for (int i = 0; i < 100 && !viewer; ++i) {
        Pump(50);
        viewer = FindWindowW(nullptr, title.c_str());
    }
    if (viewer) {
        std::printf("window\n");
        PrintTreeEntries(viewer);
        std::printf("closed %d\n", CloseAndWait(viewer) ? 1 : 0);
    }
    for (HWND window : OwnTopLevelWindows()) {
        std::printf("other %s %s\n", Utf8(ClassOf(window)).c_str(),
                    Utf8(WindowText(window)).c_str());
        CloseAndWait(window);
    }
    std::fflush(stdout);
    return 0;
}
