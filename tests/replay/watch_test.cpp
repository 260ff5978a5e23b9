// Watching a recording: the viewer's keys, and whole recorded games watched on the headless
// platform with those keys pressed at chosen frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/replay/replay_files.h"
#include "platform/replay/replay_platform.h"
#include "platform/replay/watch_controls.h"

namespace tervik {
namespace {

using namespace replay;

// Checks how a viewer's keys steer a recording, first on the plain functions `react`, `skipping`
// and `progress_cells`, then on whole games. `watch` plays a golden recording, presses the given
// keys at the given frames and turns each shown frame into a text digest. The `WatchedGame` tests
// compare those digests with one untouched run that they share, so a pause, a jump or a fresh
// start shows as a shift between two frame lists. They rely on a replay drawing the same frames on
// every run.
struct ReactCase {
    const char* name;
    WatchState before;
    WatchKeys keys;
    std::optional<std::int32_t> game_time;
    WatchState after;
    WatchRequest request;
};

WatchKeys keys(std::function<void(WatchKeys&)> set) {
    WatchKeys k;
    set(k);
    return k;
}

WatchState state(int speed, bool paused, bool step, std::optional<std::int32_t> skip) {
    WatchState s;
    s.speed = speed;
    s.paused = paused;
    s.step = step;
    s.skip_until = skip;
    return s;
}

// Runs each row through `react` once and compares both results: the request it returns and the
// state it changes in place.
TEST(WatchKeys, EachKeyChangesOnlyWhatItIsFor) {
    const ReactCase cases[] = {
        {"leaving wins over every other key", state(1, true, false, 500),
         keys([](WatchKeys& k) { k.leave = k.back = k.pause = true; }), 100,
         state(1, true, false, 500), WatchRequest::leave},
        {"back keeps speed and pause, ends a jump and a step", state(-1, true, true, 9000),
         keys([](WatchKeys& k) { k.back = k.forward = true; }), 100, state(-1, true, false, {}),
         WatchRequest::back},
        {"forward aims 10 s past the game's clock", state(0, false, false, {}),
         keys([](WatchKeys& k) { k.forward = true; }), 4321, state(0, false, false, 14321),
         WatchRequest::none},
        {"forward during a jump counts from where the game is", state(0, false, false, 20000),
         keys([](WatchKeys& k) { k.forward = true; }), 12000, state(0, false, false, 22000),
         WatchRequest::none},
        {"forward before the game told any time does nothing", state(0, false, false, {}),
         keys([](WatchKeys& k) { k.forward = true; }), std::nullopt, state(0, false, false, {}),
         WatchRequest::none},
        {"forward keeps the pause", state(0, true, false, {}),
         keys([](WatchKeys& k) { k.forward = true; }), 0, state(0, true, false, 10000),
         WatchRequest::none},
        {"a step is taken only while paused", state(0, false, false, {}),
         keys([](WatchKeys& k) { k.step = true; }), 100, state(0, false, false, {}),
         WatchRequest::none},
        {"paused, a step asks for the next frame", state(2, true, false, {}),
         keys([](WatchKeys& k) { k.step = true; }), 100, state(2, true, true, {}),
         WatchRequest::none},
        {"pausing and stepping at once pauses on this frame", state(0, false, false, {}),
         keys([](WatchKeys& k) { k.pause = k.step = true; }), 100, state(0, true, true, {}),
         WatchRequest::none},
        {"going on cancels a step", state(0, true, true, {}),
         keys([](WatchKeys& k) { k.pause = true; }), 100, state(0, false, false, {}),
         WatchRequest::none},
        {"not past flat out", state(4, false, false, {}),
         keys([](WatchKeys& k) { k.faster = true; }), 100, state(4, false, false, {}),
         WatchRequest::none},
        {"not below a quarter", state(-2, false, false, {}),
         keys([](WatchKeys& k) { k.slower = true; }), 100, state(-2, false, false, {}),
         WatchRequest::none},
    };
    for (const ReactCase& c : cases) {
        SCOPED_TRACE(c.name);
        WatchState s = c.before;
        EXPECT_EQ(react(s, c.keys, c.game_time), c.request);
        EXPECT_EQ(s.speed, c.after.speed);
        EXPECT_EQ(s.paused, c.after.paused);
        EXPECT_EQ(s.step, c.after.step);
        EXPECT_EQ(s.skip_until, c.after.skip_until);
    }
}

// `skipping` both answers and tidies up: it says whether the frame is to be passed over, and drops
// the target once the clock has reached it.
TEST(WatchKeys, AJumpForwardEndsAtTheFirstFrameAtOrPastItsTarget) {
    struct Case {
        const char* name;
        // Either may be empty. In the wrap rows, -2147477296 minus 2147483000 is 7000 modulo 2^32,
        // so the target lies 7 s ahead although a plain signed comparison would put it in the
        // past.
        std::optional<std::int32_t> target, game_time;
        bool skips;
    } const cases[] = {
        {"no jump", std::nullopt, 100, false},
        {"short of the target", 10000, 9999, true},
        {"on the target", 10000, 10000, false},
        {"past the target", 10000, 10017, false},
        {"no clock told yet", 10000, std::nullopt, true},
        // 10 s after 2147480000 ms the clock has wrapped to -2147477296.
        {"short of a target past the clock's wrap", -2147477296, 2147483000, true},
        {"arrived past the wrap", -2147477296, -2147477290, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WatchState s;
        s.skip_until = c.target;
        EXPECT_EQ(skipping(s, c.game_time), c.skips);
        EXPECT_EQ(s.skip_until.has_value(), c.skips);
    }
}

TEST(WatchKeys, TheBarFillsWithThePassesPlayed) {
    EXPECT_EQ(progress_cells(0, 1000, 96), 0);
    EXPECT_EQ(progress_cells(500, 1000, 96), 48);
    // 999 * 96 / 1000 is 95.9 and is rounded down, so the bar is full only once the last pass has
    // been played.
    EXPECT_EQ(progress_cells(999, 1000, 96), 95);
    EXPECT_EQ(progress_cells(1000, 1000, 96), 96);
    EXPECT_EQ(progress_cells(1200, 1000, 96), 96);  // the game-over page after the last pass
    EXPECT_EQ(progress_cells(5, 0, 96), 0);
}

// One watched run of a golden recording: each frame the viewer saw, as a digest of what the game
// drew (the overlay left out) and the bar's length; keys are pressed at chosen frames.
struct Watched {
    Outcome outcome;
    // Entry i belongs to frame i + 1, here and in `bar`, since the hook adds to both on each
    // present.
    std::vector<std::string> frames;
    std::vector<std::size_t> bar;
    std::size_t loaded_pictures = 0;
    std::set<std::int32_t> music_channels;
};

// Knows the viewer's own text by the exact places where it is drawn. These must follow the
// overlay: text that has moved would enter the digests, and runs that ought to match would differ.
bool overlay_text(const DrawCall& d) {
    return d.kind == DrawCall::Kind::text &&
           ((d.x == 16 && d.y == 8) || (d.x == 16 && d.y == 564) || (d.x == 17 && d.y == 565) ||
            (d.x == 16 && d.y == 584));
}

// `presses` maps a frame number, counted from 1, to the key held while that frame is shown; its
// effect is seen from the next frame on.
Watched watch(const std::string& name, const std::map<std::int64_t, int>& presses) {
    std::string error;
    const auto bytes = read_whole_file(
        std::string(TERVIK_SOURCE_DIR) + "/tests/replay/golden/" + name, 1 << 20, error);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function must give
    // one back. A failed decode is met by the early return below, with no frames in the result.
    EXPECT_TRUE(bytes) << error;
    const auto recording = decode_file(bytes.value_or(""), error);
    EXPECT_TRUE(recording) << error;
    Watched w;
    if (!recording) return w;
    HeadlessPlatform inner;
    inner.keep_only_last_frame = true;
    inner.present_limit = 200000;
    inner.on_present = [&](HeadlessPlatform& p, std::int64_t frame) {
        // Releases the last key first, so that a press lasts one frame and counts as one stroke.
        p.held.clear();
        if (auto it = presses.find(frame); it != presses.end()) p.hold(it->second);
        std::string digest;
        std::size_t bar = 0;
        for (const DrawCall& d : p.last_frame()) {
            if (overlay_text(d)) {
                // The white text on the bar's line is its filled part, and its length is the
                // number of cells; with none drawn the bar stays 0.
                if (d.y == 584 && d.colour == k_white) bar = d.text.size();
                continue;
            }
            // Two frames count as equal when their draw calls agree in order, kind, picture,
            // place, rotation and text. The separators keep neighbouring numbers apart.
            digest += std::to_string(static_cast<int>(d.kind)) + "," +
                      std::to_string(static_cast<int>(d.picture)) + "," + std::to_string(d.x) +
                      "," + std::to_string(d.y) + "," + std::to_string(d.rotation) + "," + d.text +
                      ";";
        }
        w.frames.push_back(std::move(digest));
        w.bar.push_back(bar);
    };
    w.outcome = play_recording(*recording, inner, Mode::watch);
    w.loaded_pictures = inner.loaded_pictures.size();
    for (const SoundCall& s : inner.sounds) {
        if (s.kind == SoundCall::Kind::play_on_channel && s.sound == Sound::music) {
            w.music_channels.insert(s.channel);
        }
    }
    return w;
}

// Plays the untouched game once for the whole suite; the other tests hold their own runs against
// it.
class WatchedGame : public ::testing::Test {
protected:
    static void SetUpTestSuite() { plain_ = new Watched(watch("short.tvr", {})); }
    static void TearDownTestSuite() { delete plain_; }
    static const Watched& plain() { return *plain_; }
    static Watched* plain_;
};
Watched* WatchedGame::plain_ = nullptr;

TEST_F(WatchedGame, UntouchedItPlaysToItsEndWithTheBarGrowingToFull) {
    const Watched& w = plain();
    ASSERT_EQ(w.outcome.end, Outcome::End::as_recorded) << w.outcome.message;
    // At about 16 ms a frame, 1500 frames are 24 s, enough for a jump made at frame 300 to land
    // inside the game.
    ASSERT_GT(w.frames.size(), 1500u);  // room for a jump of 10 s and more
    EXPECT_EQ(w.bar.front(), 0u);
    EXPECT_TRUE(std::is_sorted(w.bar.begin(), w.bar.end()));
    EXPECT_EQ(w.bar.back(), 96u);
}

TEST_F(WatchedGame, PausedEachStepShowsTheNextFrameAndNothingElseMoves) {
    // Space at frame 100; Down at 110, 120 and 130; Space again at 140.
    const Watched w = watch("short.tvr", {{100, key::space},
                                          {110, key::down},
                                          {120, key::down},
                                          {130, key::down},
                                          {140, key::space}});
    ASSERT_EQ(w.outcome.end, Outcome::End::as_recorded) << w.outcome.message;
    const auto& ref = plain().frames;
    // Frame 100 (index 99) stays up to the first step, then frames 101, 102, 103 of the game,
    // each held until the next key.
    for (std::size_t i = 99; i < 110; ++i) EXPECT_EQ(w.frames[i], ref[99]) << i;
    // The key pressed at frame 110 (index 109) takes effect on the next frame, so index 110 is the
    // first to show the step.
    for (std::size_t i = 110; i < 120; ++i) EXPECT_EQ(w.frames[i], ref[100]) << i;
    for (std::size_t i = 120; i < 130; ++i) EXPECT_EQ(w.frames[i], ref[101]) << i;
    for (std::size_t i = 130; i < 140; ++i) EXPECT_EQ(w.frames[i], ref[102]) << i;
    // Going on after three steps: the rest of the game, frame by frame, 37 frames later.
    ASSERT_EQ(w.frames.size(), ref.size() + 37);
    // Frames 101 to 140 are 40 shown frames for 3 of the game, hence the 37 extra. The size check
    // must come first: it makes both ranges equally long, and `std::equal` does not look for the
    // end of `ref`.
    EXPECT_TRUE(std::equal(w.frames.begin() + 140, w.frames.end(), ref.begin() + 103));
}

TEST_F(WatchedGame, BackStartsTheGameOverAndItStillEndsAsRecorded) {
    const Watched w = watch("short.tvr", {{600, key::backspace}});
    ASSERT_EQ(w.outcome.end, Outcome::End::as_recorded) << w.outcome.message;
    const auto& ref = plain().frames;
    // Frames 1 to 600 are shown before the restart, then the full game again. ASSERT, since the
    // next comparison reads `ref` without an end check.
    ASSERT_EQ(w.frames.size(), ref.size() + 600);
    EXPECT_TRUE(std::equal(w.frames.begin() + 600, w.frames.end(), ref.begin()));
    EXPECT_GT(w.bar[599], 0u);
    EXPECT_EQ(w.bar[600], 0u);
    // The window keeps what it loaded, and the music plays again on its one channel.
    EXPECT_EQ(w.loaded_pictures, static_cast<std::size_t>(k_picture_count));
    EXPECT_EQ(w.music_channels.size(), 1u);
}

TEST_F(WatchedGame, ForwardPassesOverTenSecondsOfTheGameUnseen) {
    const Watched w = watch("short.tvr", {{300, key::up}});
    ASSERT_EQ(w.outcome.end, Outcome::End::as_recorded) << w.outcome.message;
    const auto& ref = plain().frames;
    // Guards the subtraction below: both sizes are unsigned, so a longer run would wrap to a huge
    // number.
    ASSERT_LT(w.frames.size(), ref.size());
    const std::size_t skipped = ref.size() - w.frames.size();
    // The recorded game moved its clock about 16 ms a pass.
    EXPECT_GE(skipped, 10000u / 17);
    // 10000 / 17 is 588 and 10000 / 16 + 1 is 626, so a jump of 10 s must drop between 588 and 626
    // frames.
    EXPECT_LE(skipped, 10000u / 16 + 1);
    EXPECT_TRUE(std::equal(w.frames.begin(), w.frames.begin() + 300, ref.begin()));
    // Frame 300 is the last before the jump; the next one shown lies `skipped` places further on,
    // and the rest follows without a gap.
    EXPECT_TRUE(std::equal(w.frames.begin() + 300, w.frames.end(), ref.begin() + 300 + skipped));
    EXPECT_GT(w.bar[300], w.bar[299]);
}

TEST_F(WatchedGame, EscapeLeavesAtOnceAndBackWorksFromTheGameOverPage) {
    const Watched left = watch("short.tvr", {{50, key::escape}});
    EXPECT_EQ(left.outcome.end, Outcome::End::left);
    // Frame 50, on which the key was held, is still the last one shown.
    EXPECT_EQ(left.frames.size(), 50u);

    const auto& ref = plain().frames;
    const auto last = static_cast<std::int64_t>(ref.size());
    const Watched again = watch("short.tvr", {{last - 10, key::backspace}});
    ASSERT_EQ(again.outcome.end, Outcome::End::as_recorded) << again.outcome.message;
    ASSERT_EQ(again.frames.size(), ref.size() - 10 + ref.size());
    EXPECT_TRUE(std::equal(again.frames.begin() + static_cast<std::ptrdiff_t>(last - 10),
                           again.frames.end(), ref.begin()));
}

}  // namespace
}  // namespace tervik
