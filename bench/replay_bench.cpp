// Recording and replaying, measured side by side in one run on the real rules (headless
// platform, no window): the size of a 10-minute game's recording, the time --verify takes for
// it, the work between two shown frames when it is watched at 8x, and what recording adds to a
// pass of idle play against the same passes unrecorded.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/shell/main_loop.h"
#include "golden_games.h"
#include "platform/headless/headless_platform.h"
#include "platform/replay/recording_platform.h"
#include "platform/replay/replay_format.h"
#include "platform/replay/replay_platform.h"

namespace {

using namespace tervik;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Idle play (no key held) for `passes` passes, with the recorder between the rules and the
// platform or without; CPU seconds of the whole run.
double idle_play(std::int64_t passes, bool recorded) {
    HeadlessPlatform p;
    p.record_draws = false;
    for (int i = 0; i < 10; ++i) p.files["high.dat"] += "100000\r\nTervik\r\n";
    GameSession s;
    replay::RecordingPlatform recorder(p, s, "bench", [](const replay::FinishedGame&) {});
    Platform& used = recorded ? static_cast<Platform&>(recorder) : p;
    std::int64_t frame_in_play = 0;
    p.on_present = [&](HeadlessPlatform& hp, std::int64_t frame) {
        hp.now += frame % 3 == 0 ? 0 : 1;
        hp.held.clear();
        // New game from the menu, then nothing: stones pile up; a game over leads to a new game.
        if (s.game_state >= 2 && frame % 20 == 0)
            hp.hold(s.menu_screen == 0 ? key::enter : key::enter);
        if (s.game_state == 1) ++frame_in_play;
    };
    start_up(s, used);
    const auto t = std::clock();
    for (std::int64_t i = 0; i < passes; ++i) run_pass(s, used);
    return static_cast<double>(std::clock() - t) / CLOCKS_PER_SEC;
}

}  // namespace

int main(int argc, char** argv) {
    // The 10-minute game: the careful test player, seed 30, plays 36728 passes before its game
    // over (10 min 12 s at 60 passes a second).
    testing::DriveOptions o = testing::golden_options(30, 0, 1);
    o.careful = true;
    const auto games = testing::drive(o);
    const std::string& file =
        std::max_element(games.begin(), games.end(), [](const auto& a, const auto& b) {
            return a.file.size() < b.file.size();
        })->file;
    std::string error;
    const auto recording = replay::decode_file(file, error);
    if (!recording) {
        std::fprintf(stderr, "the game's recording does not read: %s\n", error.c_str());
        return 1;
    }
    // With a path, the recording is left there, for timing `tervik --replay FILE --verify`.
    if (argc > 1) std::ofstream(argv[1], std::ios::binary) << file;
    const double minutes = static_cast<double>(recording->header.passes) / 60.0 / 60.0;
    std::printf("game: %llu passes (%.2f min at 60 a second), score %d rows %d level %d\n",
                static_cast<unsigned long long>(recording->header.passes), minutes,
                recording->header.score, recording->header.rows, recording->header.level);
    std::printf("recording: %zu bytes (%.1f KB; target 64 KB), %.2f bytes a pass\n", file.size(),
                static_cast<double>(file.size()) / 1024.0,
                static_cast<double>(file.size()) / static_cast<double>(recording->header.passes));

    std::vector<double> verify_times;
    for (int i = 0; i < 5; ++i) {
        HeadlessPlatform headless;
        headless.record_draws = false;
        const auto t = Clock::now();
        const auto out = replay::play_recording(*recording, headless, replay::Mode::verify);
        verify_times.push_back(seconds_since(t));
        if (out.end != replay::Outcome::End::as_recorded) {
            std::fprintf(stderr, "verify failed: %s\n", out.message.c_str());
            return 1;
        }
    }
    std::printf("verify: median %.3f s of 5 (target 1 s)\n", median(verify_times));

    // Watching at 8x through a platform that draws nothing: what the replay itself costs
    // between two shown frames, which the window's drawing then adds to.
    {
        HeadlessPlatform inner;
        inner.record_draws = false;
        std::vector<double> gaps;
        auto last = Clock::now();
        inner.on_present = [&](HeadlessPlatform& hp, std::int64_t frame) {
            const auto now = Clock::now();
            if (frame > 10)
                gaps.push_back(std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
            hp.held.clear();
            if (frame == 2 || frame == 4 || frame == 6) hp.hold(key::right);  // 2x, 4x, 8x
        };
        replay::play_recording(*recording, inner, replay::Mode::watch);
        std::sort(gaps.begin(), gaps.end());
        const auto over_1ms =
            std::count_if(gaps.begin(), gaps.end(), [](double g) { return g > 1.0; });
        std::printf("watching at 8x: %lld of the gaps over 1 ms\n",
                    static_cast<long long>(over_1ms));
        std::printf(
            "watching at 8x: %zu frames shown; replay work between shown frames: median "
            "%.3f ms, 99th percentile %.3f ms, most %.3f ms (a frame lasts 16.667 ms)\n",
            gaps.size(), gaps[gaps.size() / 2], gaps[gaps.size() * 99 / 100], gaps.back());
    }

    // Idle play, recorded and not, alternately, the same passes each time.
    constexpr std::int64_t k_passes = 200'000;
    std::vector<double> plain, recorded;
    for (int round = 0; round < 5; ++round) {
        plain.push_back(idle_play(k_passes, false));
        recorded.push_back(idle_play(k_passes, true));
    }
    const double us_plain = median(plain) / k_passes * 1e6;
    const double us_recorded = median(recorded) / k_passes * 1e6;
    std::printf(
        "idle play, CPU per pass (median of 5 alternate runs of %lld passes): "
        "unrecorded %.2f us, recorded %.2f us, ratio %.3f; recording adds %.2f us a pass, "
        "%.3f %% of one core at 60 passes a second\n",
        static_cast<long long>(k_passes), us_plain, us_recorded, us_recorded / us_plain,
        us_recorded - us_plain, (us_recorded - us_plain) * 60.0 / 1e4);
    return 0;
}
