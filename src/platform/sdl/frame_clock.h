// The monotonic clock and the 60 Hz pacing, shared by the game and the benchmark's floor so that
// both wait for their frames the same way.
#pragma once

#include <sys/prctl.h>
#include <time.h>

#include <cerrno>
#include <cstdint>

namespace tervik {

inline constexpr std::int64_t k_frame_ns = 16'666'667;  // 60 passes per second

inline std::int64_t monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// The frame wait is a timed sleep; the default 50 us timer slack would show as jitter.
inline void tighten_timer_slack() { prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL); }

// Sleeps until the next frame boundary. Paced against absolute deadlines, so the time spent
// drawing does not add up to drift; a pass that is more than a frame late starts a fresh
// schedule instead of letting the following passes rush to catch up. `next_deadline` is 0
// before the first frame.
inline void wait_for_frame_boundary(std::int64_t& next_deadline) {
    const std::int64_t now = monotonic_ns();
    if (next_deadline == 0 || now - next_deadline > k_frame_ns) {
        next_deadline = now + k_frame_ns;
        return;
    }
    timespec until{};
    until.tv_sec = static_cast<time_t>(next_deadline / 1'000'000'000);
    until.tv_nsec = static_cast<long>(next_deadline % 1'000'000'000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
    next_deadline += k_frame_ns;
}

}  // namespace tervik
