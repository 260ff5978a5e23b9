// The frame clock on Linux: CLOCK_MONOTONIC and absolute-deadline sleeps.
#include <sys/prctl.h>
#include <time.h>

#include <cerrno>

#include "platform/system/frame_clock.h"

namespace tervik {

std::int64_t monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// The default 50 us timer slack would show as jitter in the frame intervals.
void prepare_frame_timer() {
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

void sleep_until_ns(std::int64_t deadline_ns) {
    timespec until{};
    until.tv_sec = static_cast<time_t>(deadline_ns / 1'000'000'000);
    until.tv_nsec = static_cast<long>(deadline_ns % 1'000'000'000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

}  // namespace tervik
