#pragma once

#include <QtGlobal>

// Adds up the waits the program asks for while it runs: every DelayMs pause and
// every wait whose time-out runs out (a read that hears nothing, a connect that
// never completes). A benchmark sets an operation's wall time beside this sum,
// the least the operation could take. Off unless a benchmark turns it on; then
// each wait costs one addition.
namespace AskedWaits {

void setEnabled(bool on);
void reset();
void add(qint64 ms); // ignored while off
qint64 totalMs();

} // namespace AskedWaits
