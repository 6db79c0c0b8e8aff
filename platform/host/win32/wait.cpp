/*
 * Waits for a frame's due time while keeping the window responsive. Until alternates between
 * dispatching queued messages and sleeping on the timer, and measures the time left on
 * PerformanceNow afresh in each pass.
 */
#include "wait.h"

#include <timeapi.h>

#include <cstdint>

// SetWaitableTimer's unit.
using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002 // Windows 10, version 1803
#endif

WallClock::time_point PerformanceNow()
{
    static const int64_t PerSecond = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return int64_t(frequency.QuadPart);
    }();
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    // Whole seconds and remainder are converted apart, as count times 1'000'000'000 would overflow
    // 64 bits: at 10 MHz, after about 15 minutes. There 25'000'000 counts give 2 s and 500'000'000
    // ns.
    int64_t seconds = count.QuadPart / PerSecond, rest = count.QuadPart % PerSecond;
    std::chrono::nanoseconds since{seconds * 1'000'000'000 + rest * 1'000'000'000 / PerSecond};
    return WallClock::time_point(std::chrono::duration_cast<WallClock::duration>(since));
}

FrameWait::FrameWait()
{
    Timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                   TIMER_ALL_ACCESS);
    if (Timer != nullptr)
        return;
    // Coarse records success, so that the destructor pairs each timeBeginPeriod with one
    // timeEndPeriod.
    Coarse = timeBeginPeriod(1) == TIMERR_NOERROR;
    Timer = CreateWaitableTimerW(nullptr, FALSE, nullptr);
}

FrameWait::~FrameWait()
{
    if (Timer != nullptr)
        CloseHandle(Timer);
    if (Coarse)
        timeEndPeriod(1);
}

void DispatchMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
}

void FrameWait::Until(WallClock::time_point due)
{
    for (;;) {
        DispatchMessages();
        WallClock::duration left = due - PerformanceNow();
        if (left <= WallClock::duration::zero())
            return;
        LARGE_INTEGER after; // relative, in 100 ns
        // A negative time is relative to now: 16 ms is -160'000.
        after.QuadPart = -std::chrono::duration_cast<Ticks>(left).count();
        // Without a usable timer, Sleep holds messages up until it returns; the other wait ends
        // early on new input, and the loop dispatches it.
        if (Timer == nullptr || !SetWaitableTimer(Timer, &after, 0, nullptr, nullptr, FALSE))
            Sleep(DWORD(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()));
        else
            MsgWaitForMultipleObjects(1, &Timer, FALSE, INFINITE, QS_ALLINPUT);
    }
}
