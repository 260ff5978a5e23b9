/*
 * Checks the level-and-score pass and the spawning of stones by calling the rule functions one at
 * a time on the fixture's session s and platform p. Each test writes the few session fields a rule
 * reads, calls it and compares what it left behind. A request for a stone travels through
 * need_spawn: count_stones_in_flight raises it, and spawn_stone answers it once enough time has
 * passed since spawn_clock, then clears it. The expected draws come from a second ParkMiller with
 * the same seed, which has to use up its numbers in the same order as spawn_stone.
 */
#include <gtest/gtest.h>

#include "core/field/rules.h"
#include "support/session_fixture.h"

namespace tervik {
namespace {

using testing::SessionTest;

class LevelTest : public SessionTest {
protected:
    void SetUp() override { empty_field(); }
};

TEST_F(LevelTest, TableSetsPaceColoursAndStonesInFlight) {
    struct Case {
        std::int32_t level, interval, colours, limit;
    };
    const Case cases[] = {{0, 1000, 4, 1},  {1, 950, 5, 2},   {9, 550, 9, 2},   {10, 500, 10, 2},
                          {11, 450, 11, 3}, {12, 410, 12, 3}, {13, 390, 13, 3}, {16, 330, 16, 3},
                          {20, 250, 16, 3}, {21, 250, 16, 3}, {37, 250, 16, 3}};
    // The session is not reset between cases, and each case first runs a pass at the level below.
    // For level 0 the clamp makes both passes run at 0; for level 20 they run at 19 and then 20.
    for (const Case& c : cases) {
        s.level = c.level - 1 < 0 ? 0 : c.level - 1;
        apply_level_and_score(s, p);  // levels only ever rise by one
        s.level = c.level;
        apply_level_and_score(s, p);
        EXPECT_EQ(s.fall_interval, c.interval) << "level " << c.level;
        EXPECT_EQ(s.colour_range, c.colours) << "level " << c.level;
        EXPECT_EQ(s.incoming_limit, c.limit) << "level " << c.level;
    }
}

TEST_F(LevelTest, LevelTenForcesItsBackgroundOnEveryPassAndItStays) {
    s.background_choice = 1;
    s.level = 10;
    apply_level_and_score(s, p);
    EXPECT_EQ(s.background_choice, 3);
    s.background_choice = 2;  // chosen on the options page during a pause
    apply_level_and_score(s, p);
    EXPECT_EQ(s.background_choice, 3);
    // The choice is already 3 here, so this shows that leaving level 10 does not bring back an
    // earlier background.
    s.level = 11;
    apply_level_and_score(s, p);
    EXPECT_EQ(s.background_choice, 3);
}

TEST_F(LevelTest, ClearingsScoreOnceAndTheTenthRaisesTheLevel) {
    for (int i = 1; i <= 9; ++i) {
        s.cleared_flag = 1;
        apply_level_and_score(s, p);
    }
    EXPECT_EQ(s.score, 900);
    EXPECT_EQ(s.rows_total, 9);
    EXPECT_EQ(s.cleared_flag, 0);
    // At level 0 a clearing is worth 100, so the tenth brings the sum to 1000, and the level
    // gained adds 1000 more. At level 1 the next clearing is worth 200, which gives 2200.
    s.cleared_flag = 1;
    apply_level_and_score(s, p);
    EXPECT_EQ(s.score, 900 + 100 + 1000) << "the tenth is scored at the old level";
    EXPECT_EQ(s.level, 1);
    EXPECT_EQ(s.rows_this_level, 0);
    EXPECT_EQ(s.rows_total, 10);
    EXPECT_EQ(s.fall_interval, 1000) << "the new level applies from the next pass";
    apply_level_and_score(s, p);
    EXPECT_EQ(s.fall_interval, 950);
    s.cleared_flag = 1;
    apply_level_and_score(s, p);
    EXPECT_EQ(s.score, 2000 + 200);
    const auto fx = p.played_effects();
    EXPECT_EQ(std::count(fx.begin(), fx.end(), Sound::rowclear), 11);
}

TEST_F(LevelTest, ANinthStoneEndsTheGameEvenOverAPauseAndAfterScoring) {
    s.stone_grid[6][8][k_code] = 2;
    apply_level_and_score(s, p);
    EXPECT_EQ(s.game_state, 1) << "eight stones are allowed";
    s.stone_grid[6][9][k_code] = 2;
    // State 3 is set before the pass, and the stone at ring 9 must still replace it with 4.
    s.game_state = 3;  // Escape in the same frame
    s.cleared_flag = 1;
    apply_level_and_score(s, p);
    EXPECT_EQ(s.game_state, 4);
    EXPECT_EQ(s.score, 100);
}

class SpawnTest : public SessionTest {
protected:
    void SetUp() override {
        empty_field();
        s.need_spawn = 1;
        s.spawn_clock = 0;
        p.now = 100000;
    }
    // The arm and code a spawn put at ring 11.
    std::pair<std::int32_t, std::int32_t> spawned() const {
        // Arms count from 1, so {0, 0} means that nothing was spawned.
        for (std::int32_t a = 1; a <= 8; ++a) {
            if (s.incoming_grid[a][11][0] > 0) return {a, s.incoming_grid[a][11][0]};
        }
        return {0, 0};
    }
};

TEST_F(SpawnTest, DrawsArmThenCodeThenTheSpecialChanceInThatOrder) {
    struct Case {
        const char* what;
        std::int32_t level, colour_range, since_special;
    };
    const Case cases[] = {
        {"level 0 never specials", 0, 4, 50},
        {"level 5 with enough spawns", 5, 7, 20},
        {"level 5 too soon after a special", 5, 7, 3},
        {"level 14 colour draw may be special", 14, 14, 0},
        {"level 30 always reaches 30", 30, 16, 40},
    };
    for (const Case& c : cases) {
        for (std::int32_t seed = 1; seed < 400; seed += 7) {
            // A spawn uses up need_spawn and moves spawn_clock ahead of the time, so without a
            // fresh start the next seed would spawn nothing.
            SetUp();
            s.level = c.level;
            s.colour_range = c.colour_range;
            s.spawns_since_special = c.since_special;
            s.generator = ParkMiller(seed);
            spawn_stone(s, p);

            // The same draws worked out by hand on a second generator.
            ParkMiller g(seed);
            const std::int32_t arm = g.range(1, 8);
            std::int32_t code = g.range(1, c.colour_range);
            std::int32_t since = c.since_special + 1;
            if (code > 10) {
                // A first draw above 10 is kept one time in four and otherwise redrawn from 1 to
                // 10. The count since the last special goes on either way.
                if (g.range(1, 4) > 1) code = g.range(1, 10);
            } else if (g.range(c.level, 30) > 29 && c.level > 0 && since > 10) {
                // The chance draw stands first in the condition, so it uses up a number even at
                // level 0 or too soon after a special. At level 5 only a 30 out of 5 to 30 passes.
                // With 3 spawns since the last special the count becomes 4, which is not above 10,
                // so the colour stays.
                code = g.range(11, 16);
                since = 0;
            }
            ASSERT_EQ(spawned(), std::make_pair(arm, code)) << c.what << ", seed " << seed;
            EXPECT_EQ(s.spawns_since_special, since) << c.what;
            EXPECT_EQ(s.generator.state(), g.state()) << c.what << ": no draw more or less";
            if (c.level == 0) EXPECT_LE(code, 4);
            EXPECT_EQ(s.need_spawn, 0);
            EXPECT_EQ(s.spawn_clock, p.now + 1500);
        }
    }
}

TEST_F(SpawnTest, TheGateOpensMoreThan400MsAfterTheSpawnClock) {
    s.spawn_clock = p.now - 400;
    spawn_stone(s, p);
    EXPECT_EQ(spawned().first, 0);
    // The refused call left need_spawn set, so a single millisecond more, 401 in all, is enough.
    p.now += 1;
    spawn_stone(s, p);
    EXPECT_NE(spawned().first, 0);
    // A second request waits 1500 + 400 ms.
    s.incoming_grid = {};
    s.need_spawn = 1;
    p.now += 1900;
    spawn_stone(s, p);
    EXPECT_EQ(spawned().first, 0);
    p.now += 1;
    spawn_stone(s, p);
    EXPECT_NE(spawned().first, 0);
}

TEST_F(SpawnTest, CountRequestsAStoneOnlyBelowTheLimit) {
    s.need_spawn = 0;
    s.incoming_limit = 2;
    s.incoming_grid[3][7][0] = 5;
    count_stones_in_flight(s, p);
    EXPECT_EQ(s.need_spawn, 1);
    s.need_spawn = 0;
    // Ring 1 counts as in flight just like ring 7, which makes two stones and reaches the limit.
    s.incoming_grid[8][1][0] = 5;
    count_stones_in_flight(s, p);
    EXPECT_EQ(s.need_spawn, 0);
}

}  // namespace
}  // namespace tervik
