// The frame clock in the browser: the page's own clock, and a wait that gives the browser its
// turn. The game's loop runs as one long call that ASYNCIFY unwinds at every sleep; a pass that
// never sleeps would leave the page without a drawn frame and without keys.
#include <emscripten.h>

#include "platform/system/frame_clock.h"

namespace tervik {

namespace {

// The page lets go of a short touch's key only once a pass has read it.
// clang-format off
EM_JS(void, tell_page_pass_done, (), {
    if (Module['tervikPassDone']) Module['tervikPassDone']();
});
// clang-format on

}  // namespace

std::int64_t monotonic_ns() {
    return static_cast<std::int64_t>(emscripten_get_now() * 1e6);
}

void prepare_frame_timer() {}

void sleep_until_ns(std::int64_t deadline) {
    tell_page_pass_done();
    const std::int64_t left = deadline - monotonic_ns();
    emscripten_sleep(left > 0 ? static_cast<unsigned>((left + 999'999) / 1'000'000) : 0);
}

}  // namespace tervik
