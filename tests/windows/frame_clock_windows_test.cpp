// The frame wait on Windows must sleep, not spin (winpthreads' clock_nanosleep returns at once
// for absolute deadlines), and must not come early: sixty waits make a second.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/system/frame_clock.h"

namespace tervik {
namespace {

std::int64_t process_cpu_ns() {
    FILETIME created{}, exited{}, kernel{}, user{};
    ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto ticks = [](FILETIME t) {
        return (static_cast<std::int64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return (ticks(kernel) + ticks(user)) * 100;
}

TEST(WindowsFrameClock, SixtyFramesTakeASecondAsleep) {
    prepare_frame_timer();
    std::int64_t deadline = 0;
    wait_for_frame_boundary(deadline);  // starts the schedule
    const std::int64_t start = monotonic_ns();
    const std::int64_t cpu_start = process_cpu_ns();
    for (int frame = 0; frame < 60; ++frame) wait_for_frame_boundary(deadline);
    const std::int64_t elapsed = monotonic_ns() - start;
    const std::int64_t cpu = process_cpu_ns() - cpu_start;
    // Never early; late only by what a busy machine takes (a frame more than one late starts a
    // fresh schedule, which only lengthens the second).
    EXPECT_GE(elapsed, 60 * k_frame_ns - 2'000'000);
    EXPECT_LT(elapsed, 3'000'000'000);
    // A spinning wait burns its whole time, or whatever share of a busy machine it gets.
    EXPECT_LT(cpu, elapsed / 10) << "cpu " << cpu / 1'000'000 << " ms of " << elapsed / 1'000'000;
}

TEST(WindowsFrameClock, APastDeadlineReturnsAtOnce) {
    // The quickest of several calls: a busy machine may take the processor away during any one
    // of them, but a wait that sleeps on a past deadline sleeps in every one.
    std::int64_t quickest = std::numeric_limits<std::int64_t>::max();
    for (int call = 0; call < 20; ++call) {
        const std::int64_t now = monotonic_ns();
        sleep_until_ns(now - 1'000'000);
        quickest = std::min(quickest, monotonic_ns() - now);
    }
    EXPECT_LT(quickest, 2'000'000);
}

}  // namespace
}  // namespace tervik
