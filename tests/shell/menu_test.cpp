/*
 * Drives the menu on the headless platform a pass at a time and checks the cursor, the open page,
 * the drawn rows and the sounds that result. The tests share the fixture's session s and platform
 * p: they set fields and held keys, move the clock, run passes, then read s and what p recorded.
 * Up, Down and Enter act only once about 200 ms have gone by since menu_clock, so p.now jumps by
 * 300 or menu_clock is set back before a press that must count. A key stays held across passes
 * until it is released.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/shell/shell.h"
#include "support/session_fixture.h"

namespace tervik {
namespace {

using testing::SessionTest;

class MenuTest : public SessionTest {
protected:
    void SetUp() override { boot(); }

    // Runs menu passes; the headless clock moves 16 ms per present.
    void passes(int n) {
        // States 0 and 1 mean that the menu has been left, so fewer than n passes may run.
        for (int i = 0; i < n && s.game_state > 1; ++i) run_menu_pass(s, p);
    }
    // Runs passes until `ms` have gone by.
    void for_ms(std::int32_t ms) {
        // The clock is compared only between passes, so the last pass may carry it a little beyond
        // end.
        const std::int32_t end = p.now + ms;
        while (p.now < end && s.game_state > 1) run_menu_pass(s, p);
    }
    std::size_t menu_sounds() const {
        const auto fx = p.played_effects();
        return static_cast<std::size_t>(std::count(fx.begin(), fx.end(), Sound::menu));
    }
    // The highlighted main-menu rows drawn in the last frame.
    std::vector<Picture> lit_rows() const {
        // Draw order and repeats are kept, so comparing with a one-element vector also proves that
        // no second row is lit.
        std::vector<Picture> out;
        for (const DrawCall& d : p.last_frame()) {
            if (d.picture == Picture::g_weiterspielen2 || d.picture == Picture::g_neues_spiel2 ||
                d.picture == Picture::g_highscore2 || d.picture == Picture::g_optionen2 ||
                d.picture == Picture::g_help2 || d.picture == Picture::g_credits2 ||
                d.picture == Picture::g_ende2) {
                out.push_back(d.picture);
            }
        }
        return out;
    }
};

TEST_F(MenuTest, FirstPassShowsSixRowsWithNewGameHighlighted) {
    passes(1);
    EXPECT_EQ(s.menu_cursor, 2);
    EXPECT_EQ(lit_rows(), std::vector<Picture>{Picture::g_neues_spiel2});
    std::vector<std::pair<Picture, std::int32_t>> rows;
    for (const DrawCall& d : p.last_frame()) {
        // With the background left out, rows holds the menu rows alone, and the comparison with
        // six entries also proves that no continue row was drawn.
        if (d.kind == DrawCall::Kind::picture && d.picture != Picture::back) {
            EXPECT_EQ(d.x, 400);
            rows.emplace_back(d.picture, d.y);
        }
    }
    const std::vector<std::pair<Picture, std::int32_t>> expected{
        {Picture::g_neues_spiel2, 200}, {Picture::g_highscore, 250}, {Picture::g_optionen, 300},
        {Picture::g_help, 350},         {Picture::g_credits, 400},   {Picture::g_ende, 450}};
    EXPECT_EQ(rows, expected);
}

TEST_F(MenuTest, HeldDownScrollsOneRowPer200MsAndStopsAtTheLastRow) {
    passes(1);
    p.hold(key::down);
    // The key held at the title's dismissal waits out the first 200 ms.
    for_ms(150);
    EXPECT_EQ(s.menu_cursor, 2);
    // Five steps lead from row 2 to row 7 in about a second; the rest of the time presses against
    // the clamp.
    for_ms(2000);
    EXPECT_EQ(s.menu_cursor, 7);
    // Each handled press sounds, also those the clamp undoes at row 7: about 9 in 2.15 s.
    EXPECT_GE(menu_sounds(), 9u);
    EXPECT_LE(menu_sounds(), 10u);
    const std::int32_t sounds_before = static_cast<std::int32_t>(menu_sounds());
    s.sound_on = 0;
    // Long enough for two more presses, which would raise the count if sound_on were ignored.
    for_ms(500);
    EXPECT_EQ(static_cast<std::int32_t>(menu_sounds()), sounds_before);
}

TEST_F(MenuTest, UpStopsAtNewGameUnlessPausedAndDownWinsOverUp) {
    passes(1);
    p.now += 300;
    p.hold(key::up);
    // The first pass moves the cursor to 1 and sounds; the second puts it back to 2 before reading
    // the keys, and comes too soon for another press.
    passes(2);
    EXPECT_EQ(s.menu_cursor, 2);
    EXPECT_EQ(menu_sounds(), 1u);

    // In state 3, the pause, row 1 exists, so the Up still held from above may now reach it.
    s.game_state = 3;
    p.now += 300;
    passes(2);
    EXPECT_EQ(s.menu_cursor, 1);
    EXPECT_EQ(lit_rows(), std::vector<Picture>{Picture::g_weiterspielen2});

    p.hold(key::down);
    p.now += 300;
    passes(1);
    EXPECT_EQ(s.menu_cursor, 2) << "with both held only Down acts";
}

TEST_F(MenuTest, EnterOpensPagesAndReturnsAppliesMusicVolume) {
    passes(1);
    s.menu_cursor = 4;
    p.now += 300;
    p.hold(key::enter);
    passes(1);
    EXPECT_EQ(s.menu_screen, 7);
    p.release(key::enter);
    // Down twice on the options page moves the main-menu cursor too.
    p.hold(key::down);
    // 450 ms hold two steps of 200 but not a third: options_cursor goes from 1 to 3 and
    // menu_cursor from 4 to 6.
    for_ms(450);
    p.release(key::down);
    EXPECT_EQ(s.options_cursor, 3);
    const std::size_t volume_calls = p.sounds.size();
    p.now += 300;
    p.hold(key::enter);
    passes(1);
    EXPECT_EQ(s.menu_screen, 0);
    EXPECT_EQ(s.menu_cursor, 6);
    ASSERT_GT(p.sounds.size(), volume_calls);
    EXPECT_EQ(p.sounds.back().kind, SoundCall::Kind::volume);
}

TEST_F(MenuTest, PagesOpenedFromThePauseMenuCanResumeTheGame) {
    start_new_game(s, p);
    s.game_state = 3;
    s.menu_cursor = 3;
    s.menu_clock = p.now - 1000;
    p.hold(key::enter);
    passes(1);
    EXPECT_EQ(s.menu_screen, 5);
    p.release(key::enter);
    p.hold(key::up);
    // Two steps take the cursor from 3 to 1 while the page stays open.
    for_ms(600);
    p.release(key::up);
    EXPECT_EQ(s.menu_cursor, 1);
    p.now += 300;
    p.hold(key::enter);
    passes(1);
    EXPECT_EQ(s.game_state, 1) << "Enter on the continue row resumes from any page";
    EXPECT_EQ(s.menu_screen, 0);
}

TEST_F(MenuTest, NewGameResetsThePlayButKeepsClocksAndBackground) {
    // Each field gets a value that a new game would not set, so a reset field and a kept one can
    // be told apart below.
    s.background_choice = 3;
    s.score = 999;
    s.level = 12;
    s.rotation = 5;
    s.drop_cooldown = 42;
    s.spawns_since_special = 7;
    s.stone_grid[2][3][k_code] = 6;
    s.incoming_grid[4][9][0] = 2;
    passes(1);
    p.now += 300;
    p.hold(key::enter);
    passes(1);
    EXPECT_EQ(s.game_state, 1);
    EXPECT_EQ(s.score, 0);
    EXPECT_EQ(s.level, 0);
    EXPECT_EQ(s.rotation, 1);
    EXPECT_EQ(s.colour_range, 4);
    EXPECT_EQ(s.incoming_limit, 1);
    EXPECT_EQ(s.stone_grid[2][3][k_code], 0);
    EXPECT_EQ(s.incoming_grid[4][9][0], 0);
    EXPECT_EQ(s.background_choice, 3);
    EXPECT_EQ(s.drop_cooldown, 42);
    EXPECT_EQ(s.spawns_since_special, 7);
    EXPECT_EQ(s.menu_cursor, 2);
}

TEST_F(MenuTest, GameOverPageLeadsThroughTheNameEntryToTheList) {
    s.game_state = 4;
    s.score = -1;  // below the table: no name entry
    // Restarts the 200 ms wait, so the first pass can only show page 11 and not leave it.
    s.menu_clock = p.now;
    passes(1);
    EXPECT_EQ(s.menu_screen, 11);
    EXPECT_EQ(s.game_state, 2);
    bool drew_game_over = false;
    for (const DrawCall& d : p.last_frame()) {
        drew_game_over |= d.picture == Picture::g_gameover && d.x == 380 && d.y == 250;
        EXPECT_NE(d.picture, Picture::mitte) << "the final field is not drawn by the menu";
    }
    EXPECT_TRUE(drew_game_over);
    p.now += 300;
    p.hold(key::enter);
    passes(1);
    EXPECT_EQ(s.menu_screen, 12);
    passes(1);
    EXPECT_EQ(s.menu_screen, 5) << "no key acts in the pass of the list";
    // Enter is still held from the game-over page, and after the wait it closes the list too.
    p.now += 300;
    passes(1);
    EXPECT_EQ(s.menu_screen, 0);
    EXPECT_EQ(s.menu_cursor, 2);
}

TEST_F(MenuTest, EnterHeldWhenTheGameEndsLeavesTheGameOverPageInItsFirstPass) {
    s.game_state = 4;
    s.score = -1;
    s.menu_clock = p.now - 5000;  // the last menu action was long ago
    p.hold(key::enter);
    // A single pass turns state 4 into page 11 and, as the wait is long over, also handles Enter.
    passes(1);
    EXPECT_EQ(s.menu_screen, 12);
}

TEST_F(MenuTest, QuitRowEndsTheMenuLoop) {
    passes(1);
    s.menu_cursor = 7;
    p.now += 300;
    p.hold(key::enter);
    // Coming back from this call is part of the check, since the loop has to end by itself.
    run_menu_loop(s, p);
    EXPECT_EQ(s.game_state, 0);
}

}  // namespace
}  // namespace tervik
