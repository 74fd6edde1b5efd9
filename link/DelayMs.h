#pragma once

class StopFlag;

// Waits until more than ms milliseconds have passed on a monotonic clock while
// window events keep flowing. The wait sleeps in a nested event loop woken by a
// timer, so it never spins the processor. Returns early when stop is raised.
void DelayMs(int ms, const StopFlag *stop = nullptr);
