#include "core/shell/main_loop.h"

#include <gtest/gtest.h>

#include "core/field/rules.h"
#include "core/shell/shell.h"
#include "support/session_fixture.h"

namespace tervik {
namespace {

using testing::SessionTest;
using testing::table_file;

class StartUpTest : public SessionTest {};

TEST_F(StartUpTest, CaptionsLoadsMusicAndTitleInOrder) {
    boot();
    // Each caption alone on a cleared screen at (320, 300), then presented.
    std::vector<std::string> captions;
    for (std::size_t i = 0; i < p.draws.size(); ++i) {
        const DrawCall& d = p.draws[i];
        if (d.kind != DrawCall::Kind::text) continue;
        captions.push_back(d.text);
        EXPECT_EQ(d.x, 320);
        EXPECT_EQ(d.y, 300);
        EXPECT_EQ(p.draws[i - 1].kind, DrawCall::Kind::clear);
        EXPECT_EQ(p.draws[i + 1].kind, DrawCall::Kind::present);
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"loading...graphics", "loading...sounds",
                                                  "loading...music", "loading...highscores"}));

    ASSERT_EQ(p.loaded_pictures.size(), static_cast<std::size_t>(k_picture_count));
    for (int i = 0; i < k_picture_count; ++i)
        EXPECT_EQ(p.loaded_pictures[i], static_cast<Picture>(i));
    EXPECT_EQ(p.centred.size(), 26u);
    EXPECT_TRUE(p.centred.count(Picture::titel));
    EXPECT_FALSE(p.centred.count(Picture::logo));
    const std::vector<std::pair<Sound, bool>> sounds{
        {Sound::nomove, false}, {Sound::rowclear, false}, {Sound::blocdown, false},
        {Sound::turn, false},   {Sound::menu, false},     {Sound::music, true}};
    EXPECT_EQ(p.loaded_sounds, sounds);

    // Music on its own channel at half volume, then the title until a key.
    ASSERT_EQ(p.sounds.size(), 2u);
    EXPECT_EQ(p.sounds[0].kind, SoundCall::Kind::play_on_channel);
    EXPECT_EQ(p.sounds[0].sound, Sound::music);
    EXPECT_EQ(p.sounds[0].channel, s.music_channel);
    EXPECT_EQ(p.channel_volume[s.music_channel], 0.5);
    const DrawCall& title = p.draws[p.draws.size() - 3];
    EXPECT_EQ(title.picture, Picture::titel);
    EXPECT_EQ(title.x, 400);
    EXPECT_EQ(title.y, 300);
    EXPECT_EQ(p.draws[p.draws.size() - 2].kind, DrawCall::Kind::present);
    EXPECT_EQ(p.wait_key_calls, 1);

    EXPECT_EQ(s.game_state, 2);
    EXPECT_EQ(s.menu_cursor, 1);
    EXPECT_EQ(s.menu_clock, p.now);
    EXPECT_EQ(s.stone_grid[5][8][k_code], 1);
}

TEST_F(StartUpTest, MissingHighScoreFileEndsTheProgramBeforeTheMusic) {
    try {
        start_up(s, p);
        FAIL() << "start-up went on without high.dat";
    } catch (const FatalError& e) {
        EXPECT_STREQ(e.what(), "Konnte Highscore nicht öffnen");
    }
    EXPECT_TRUE(p.sounds.empty());
    EXPECT_EQ(p.wait_key_calls, 0);
}

class MainLoopTest : public SessionTest {
protected:
    void SetUp() override {
        start_playing();
        run_pass(s, p);  // settle the first pass of the game
        p.draws.clear();
    }
};

TEST_F(MainLoopTest, APlayPassDrawsBackgroundHudOctagonAndStonesThenPresents) {
    s.saved_colour = {1, 2, 3};
    p.set_colour({10, 20, 30});
    p.set_rotation(135);
    run_pass(s, p);
    const auto& d = p.draws;
    ASSERT_GE(d.size(), 6u);
    EXPECT_EQ(d[0].picture, Picture::back);
    EXPECT_EQ(d[0].rotation, 0);
    EXPECT_EQ(d[0].colour, k_white);
    EXPECT_EQ(d[1].kind, DrawCall::Kind::text);
    EXPECT_EQ(d[4].picture, Picture::mitte);
    EXPECT_EQ(d[d.size() - 2].kind, DrawCall::Kind::present);
    EXPECT_EQ(d[d.size() - 1].kind, DrawCall::Kind::clear);
    EXPECT_EQ(s.saved_colour, (Colour{10, 20, 30})) << "the frame top saves the colour it finds";
}

TEST_F(MainLoopTest, TicksComeOncePerPassAfterMoreThan199MsAndStarsAfter99) {
    const std::int32_t ticks = s.tick_count;
    // A long pause: at most one tick on the next pass.
    s.tick_clock = p.now - 5000;
    run_pass(s, p);
    EXPECT_EQ(s.tick_count, ticks + 1);

    // 100..199 ms: the star step draws random numbers but no tick is added.
    s.tick_clock = p.now - 150;
    ParkMiller before = s.generator;
    run_pass(s, p);
    EXPECT_EQ(s.tick_count, ticks + 1);
    EXPECT_NE(s.generator.state(), before.state());

    // Under 100 ms nothing happens to the generator (no spawn is due either).
    s.need_spawn = 0;
    s.incoming_grid[1][11][0] = 1;
    s.tick_clock = p.now - 50;
    before = s.generator;
    run_pass(s, p);
    EXPECT_EQ(s.generator.state(), before.state());
}

TEST_F(MainLoopTest, EscapeFinishesTheFrameAndTheMenuTakesOverOnTheNextPass) {
    p.hold(key::escape);
    run_pass(s, p);
    EXPECT_EQ(s.game_state, 3);
    EXPECT_EQ(s.menu_cursor, 1);
    p.release(key::escape);
    // The pass after: the menu shows continue, highlighted; then Enter resumes in the same pass.
    p.on_present = [](HeadlessPlatform& hp, std::int64_t) { hp.hold(key::enter); };
    p.now += 1000;
    p.draws.clear();
    run_pass(s, p);
    EXPECT_EQ(s.game_state, 1);
    bool saw_continue = false;
    for (const DrawCall& d : p.draws) saw_continue |= d.picture == Picture::g_weiterspielen2;
    EXPECT_TRUE(saw_continue);
    // The frame that follows the menu shows the field without a background.
    const auto frame = p.last_frame();
    ASSERT_GE(frame.size(), 2u);
    EXPECT_EQ(frame[0].kind, DrawCall::Kind::clear) << "the menu's last frame was cleared";
    EXPECT_EQ(frame[1].kind, DrawCall::Kind::text) << "HUD first, on black";
}

TEST_F(MainLoopTest, FocusLossPausesLikeEscapeButNeverUndoesAQuit) {
    p.focus_lost = true;
    run_pass(s, p);
    EXPECT_EQ(s.game_state, 3);
    EXPECT_EQ(s.menu_cursor, 1);

    // Lost while the menu shows: nothing is left over to pause the game once it resumes.
    p.focus_lost = true;
    p.on_present = [](HeadlessPlatform& hp, std::int64_t) { hp.hold(key::enter); };
    p.now += 1000;
    run_pass(s, p);
    EXPECT_EQ(s.game_state, 1);
    p.on_present = nullptr;
    p.release(key::enter);
    run_pass(s, p);
    EXPECT_EQ(s.game_state, 1);

    // Lost in the very pass that quits: the program still ends.
    s.game_state = 2;
    s.menu_cursor = 7;
    s.menu_clock = p.now - 1000;
    p.hold(key::enter);
    p.on_present = [](HeadlessPlatform& hp, std::int64_t) { hp.focus_lost = true; };
    p.present_limit = p.presents + 50;
    run_main_loop(s, p);
    EXPECT_EQ(s.game_state, 0);
}

TEST_F(MainLoopTest, QuitRunsOneMorePlayFieldFrameAndEnds) {
    // Into the menu, then Down to row 7 and Enter.
    s.game_state = 2;
    s.menu_cursor = 7;
    s.menu_clock = p.now - 1000;
    p.hold(key::enter);
    const std::int64_t presents = p.presents;
    run_main_loop(s, p);
    EXPECT_EQ(s.game_state, 0);
    EXPECT_EQ(p.presents, presents + 2) << "the menu frame and one last play-field frame";
    const auto frame = p.last_frame();
    ASSERT_GE(frame.size(), 5u);
    EXPECT_EQ(frame[1].kind, DrawCall::Kind::text) << "no background after the menu";
    EXPECT_EQ(frame[4].picture, Picture::mitte);
}

}  // namespace
}  // namespace tervik
