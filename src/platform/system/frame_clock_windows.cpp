// The frame clock on Windows: QueryPerformanceCounter and a waitable timer. winpthreads'
// clock_nanosleep returns at once for absolute deadlines, so a loop built on it would spin.
#include <windows.h>

#include "platform/system/frame_clock.h"

namespace tervik {

namespace {

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

std::int64_t counter_frequency() {
    static const std::int64_t frequency = [] {
        LARGE_INTEGER f{};
        ::QueryPerformanceFrequency(&f);
        return static_cast<std::int64_t>(f.QuadPart);
    }();
    return frequency;
}

// The high-resolution timer (Windows 10 1803 on) wakes within a fraction of a millisecond. Older
// systems get a plain timer and a 1 ms system tick instead of the default 15.6 ms.
HANDLE frame_timer() {
    static const HANDLE timer = [] {
        HANDLE t = ::CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                            TIMER_ALL_ACCESS);
        if (!t) {
            ::timeBeginPeriod(1);
            t = ::CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
        }
        return t;
    }();
    return timer;
}

}  // namespace

std::int64_t monotonic_ns() {
    LARGE_INTEGER now{};
    ::QueryPerformanceCounter(&now);
    const std::int64_t f = counter_frequency();
    return now.QuadPart / f * 1'000'000'000 + now.QuadPart % f * 1'000'000'000 / f;
}

void prepare_frame_timer() {
    static_cast<void>(frame_timer());
}

void sleep_until_ns(std::int64_t deadline_ns) {
    const std::int64_t left = deadline_ns - monotonic_ns();
    if (left <= 0) return;
    HANDLE timer = frame_timer();
    LARGE_INTEGER due{};
    due.QuadPart = -(left / 100);  // negative: relative, in 100 ns units
    if (timer && ::SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
        ::WaitForSingleObject(timer, INFINITE);
    } else {
        ::Sleep(static_cast<DWORD>(left / 1'000'000));
    }
}

}  // namespace tervik
