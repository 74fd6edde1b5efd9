#pragma once

namespace win32 {

// Calls onEnd (on a thread of the system's) when the console asks the program
// to end: Ctrl+C, Ctrl+Break, its window closed, a logout or shutdown. For the
// last three the system ends the process as soon as the handler returns, so
// the handler then waits (the system allows it a few seconds) for the program
// to end by itself. One watcher at a time; nullptr stops watching.
void WatchConsoleEnd(void (*onEnd)());

} // namespace win32
