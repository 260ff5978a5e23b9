// The game exactly as build/tervik runs it, with its platform wrapped in a recorder: every call is
// passed on to the SDL platform, and each present is stamped. On exit (SIGTERM, the close button
// or the quit row) the stamps go to the file named by TERVIK_PROBE_OUT, one line per present:
// "<monotonic ns> <realtime ns> <title> <shown>", title 1 for the present that first shows the
// title, shown 1 when the pass's frame was drawn and presented (0: it equalled the one on screen).
#include <time.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/game_session.h"
#include "core/shell/main_loop.h"
#include "platform/forwarding_platform.h"
#include "platform/language/translating_platform.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/system/system_language.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void request_stop(int) {
    g_stop = 1;
}

std::int64_t now_ns(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

struct Stamp {
    std::int64_t monotonic_ns;
    std::int64_t realtime_ns;
    bool title;
    bool shown;
};

class RecordingPlatform final : public tervik::ForwardingPlatform {
public:
    explicit RecordingPlatform(tervik::SdlPlatform& sdl) : ForwardingPlatform(sdl), sdl_(sdl) {
        stamps_.reserve(1 << 16);
    }

    void write(const char* path) const {
        std::FILE* out = std::fopen(path, "w");
        if (!out) return;
        for (const Stamp& s : stamps_) {
            std::fprintf(out, "%lld %lld %d %d\n", static_cast<long long>(s.monotonic_ns),
                         static_cast<long long>(s.realtime_ns), s.title ? 1 : 0, s.shown ? 1 : 0);
        }
        std::fclose(out);
    }

    void present() override {
        const std::int64_t before = sdl_.frames_rasterised();
        inner_.present();
        // Stamped after the pacing wait: the moment the next pass may begin.
        stamps_.push_back({now_ns(CLOCK_MONOTONIC), now_ns(CLOCK_REALTIME), title_drawn_,
                           sdl_.frames_rasterised() != before});
        title_drawn_ = false;
        // Leaving through the game's own way out lets the SDL platform close down in order.
        if (g_stop) throw tervik::QuitRequested{};
    }
    void draw_picture(tervik::Picture p, std::int32_t x, std::int32_t y) override {
        if (p == tervik::Picture::titel && !title_seen_) title_drawn_ = title_seen_ = true;
        inner_.draw_picture(p, x, y);
    }

private:
    tervik::SdlPlatform& sdl_;
    std::vector<Stamp> stamps_;
    bool title_drawn_ = false;
    bool title_seen_ = false;
};

}  // namespace

int main() {
    std::signal(SIGTERM, request_stop);
    std::signal(SIGINT, request_stop);
    const char* out = std::getenv("TERVIK_PROBE_OUT");
    // In the system's language, as the game finds it.
    const tervik::Language language = tervik::load_language(tervik::system_language());
    tervik::SdlPlatform sdl(nullptr, &language);
    RecordingPlatform platform(sdl);
    tervik::TranslatingPlatform translated(platform, language);
    try {
        tervik::GameSession session;
        tervik::start_up(session, translated);
        tervik::run_main_loop(session, translated);
    } catch (const tervik::QuitRequested&) {
    }
    if (out) platform.write(out);
    return 0;
}
