// The monotonic clock and the 60 Hz pacing, shared by the game and the benchmark's floor so that
// both wait for their frames the same way. Each system gives the clock and the timed sleep.
#pragma once

#include <cstdint>

namespace tervik {

inline constexpr std::int64_t k_frame_ns = 16'666'667;  // 60 passes per second

// Nanoseconds on a clock that never jumps; only differences mean anything.
std::int64_t monotonic_ns();

// Makes the timed sleeps below as exact as the system allows; once, before the first frame.
void prepare_frame_timer();

// Sleeps until `monotonic_ns()` reaches `deadline_ns`, truly asleep (no spinning); returns at
// once when the deadline has passed.
void sleep_until_ns(std::int64_t deadline_ns);

// Sleeps until the next frame boundary. Paced against absolute deadlines, so the time spent
// drawing does not add up to drift; a pass that is more than a frame late starts a fresh
// schedule instead of letting the following passes rush to catch up. `next_deadline` is 0
// before the first frame.
inline void wait_for_frame_boundary(std::int64_t& next_deadline) {
    const std::int64_t now = monotonic_ns();
    if (next_deadline == 0 || now - next_deadline > k_frame_ns) {
        next_deadline = now + k_frame_ns;
        // A late pass sleeps too, for no time: in the browser that sleep is the only moment the
        // page can show the frame and take keys.
        sleep_until_ns(now);
        return;
    }
    sleep_until_ns(next_deadline);
    next_deadline += k_frame_ns;
}

}  // namespace tervik
