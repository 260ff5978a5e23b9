#include <gtest/gtest.h>

#include "core/field/rules.h"
#include "support/session_fixture.h"

namespace tervik {
namespace {

using testing::SessionTest;
using Row = std::array<std::int32_t, 8>;

constexpr std::int32_t W = 10;  // wild stone

class MatchTest : public SessionTest {
protected:
    void SetUp() override {
        empty_field();
        p.now = 100000;
    }
    // One frame of the three passes.
    void frame() {
        find_ring_matches(s, p);
        find_arm_matches(s, p);
        clear_marked_cells(s, p);
    }
    void set_ring(std::int32_t ring, const Row& codes) {
        for (int a = 1; a <= 8; ++a) s.stone_grid[a][ring][k_code] = codes[a - 1];
    }
    void set_arm(std::int32_t arm, const Row& codes) {
        for (int r = 1; r <= 8; ++r) s.stone_grid[arm][r][k_code] = codes[r - 1];
    }
    // A ring filled with colours that match neither around the ring nor with the rings next to it.
    void support_ring(std::int32_t ring) {
        for (int a = 1; a <= 8; ++a) s.stone_grid[a][ring][k_code] = (a + 2 * ring) % 8 + 1;
    }
};

TEST_F(MatchTest, WildStonePatternsAroundARingAndAlongAnArm) {
    // x = 3 (red), y = 2 (green). Three cells in arm order around ring 1, or rings 1..3 of arm 5.
    struct Case {
        const char* pattern;
        std::array<std::int32_t, 4> cells;  // the fourth only for runs of four
        std::array<bool, 4> cleared;
    };
    const Case cases[] = {
        {"x x W", {3, 3, W, 0}, {true, true, true, false}},
        {"W x x", {W, 3, 3, 0}, {true, true, true, false}},
        {"x W W", {3, W, W, 0}, {true, true, true, false}},
        {"W x W", {W, 3, W, 0}, {true, true, true, false}},
        {"W W W", {W, W, W, 0}, {true, true, true, false}},
        {"x W x", {3, W, 3, 0}, {false, false, false, false}},
        {"W W x", {W, W, 3, 0}, {false, false, false, false}},
        {"x W y", {3, W, 2, 0}, {false, false, false, false}},
        {"x x _", {3, 3, 0, 0}, {false, false, false, false}},
        {"W _ W", {W, 0, W, 0}, {false, false, false, false}},
        {"W W x x", {W, W, 3, 3}, {false, true, true, true}},
        {"x x x x", {3, 3, 3, 3}, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        // Around ring 1 (the floor supports all of it), on arms 2..5.
        SetUp();
        for (int i = 0; i < 4; ++i) s.stone_grid[2 + i][1][k_code] = c.cells[i];
        frame();
        for (int i = 0; i < 4; ++i) {
            const bool emptied = c.cells[i] != 0 && s.stone_grid[2 + i][1][k_code] == 0;
            EXPECT_EQ(emptied, c.cleared[i]) << "ring, " << c.pattern << ", cell " << i;
        }
        const bool any = c.cleared[0] || c.cleared[1];
        EXPECT_EQ(s.cleared_flag, any ? 1 : 0) << "ring, " << c.pattern;

        // Up arm 5 from ring 1.
        SetUp();
        for (int i = 0; i < 4; ++i) s.stone_grid[5][1 + i][k_code] = c.cells[i];
        frame();
        for (int i = 0; i < 4; ++i) {
            const bool emptied = c.cells[i] != 0 && s.stone_grid[5][1 + i][k_code] == 0;
            EXPECT_EQ(emptied, c.cleared[i]) << "arm, " << c.pattern << ", cell " << i;
        }
    }
}

TEST_F(MatchTest, RingTriplesWrapAroundArmEightToOne) {
    set_ring(1, {2, 0, 0, 0, 0, 0, 2, 2});  // arms 7, 8, 1
    frame();
    EXPECT_EQ(ring_codes(1), (Row{0, 0, 0, 0, 0, 0, 0, 0}));
    SetUp();
    set_ring(1, {4, 4, 0, 0, 0, 0, 0, 4});  // arms 8, 1, 2
    frame();
    EXPECT_EQ(ring_codes(1), (Row{0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(s.burst_grid[8][1], 1);
}

TEST_F(MatchTest, OnlyTheFirstStoneOfARingTripleNeedsSupport) {
    // Ring 3 arms 3, 4, 5 red; arm 3 floats over an empty ring 2, arms 4 and 5 float too.
    set_arm(3, {1, 0, 3, 0, 0, 0, 0, 0});
    s.stone_grid[4][3][k_code] = 3;
    s.stone_grid[5][3][k_code] = 3;
    frame();
    EXPECT_EQ(s.stone_grid[3][3][k_code], 3) << "waits for gravity";
    EXPECT_EQ(s.cleared_flag, 0);
    // Once the first stone rests on something, the other two may still float.
    s.stone_grid[3][2][k_code] = 5;
    frame();
    EXPECT_EQ(s.stone_grid[3][3][k_code], 0);
    EXPECT_EQ(s.stone_grid[4][3][k_code], 0);
    EXPECT_EQ(s.stone_grid[5][3][k_code], 0);
}

TEST_F(MatchTest, RadialTriplesNeedNoSupportAndAPairAloneIsLeft) {
    set_arm(6, {0, 0, 0, 2, 2, 2, 0, 0});
    set_ring(1, {3, 0, 0, 0, 0, 0, 1, 1});  // blue, blue, red: a pair only
    frame();
    EXPECT_EQ(arm_codes(6), (Row{0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ring_codes(1), (Row{3, 0, 0, 0, 0, 0, 1, 1}));
    for (int a = 1; a <= 8; ++a) {
        for (int r = 1; r <= 8; ++r) EXPECT_EQ(s.stone_grid[a][r][k_mark], 0) << a << "," << r;
    }
}

TEST_F(MatchTest, AWholeRingAndACrossAreOneGroupAndTwoFramesAreTwo) {
    set_ring(1, {6, 6, 6, 6, 6, 6, 6, 6});
    set_arm(2, {6, 6, 6, 0, 0, 0, 0, 0});  // the cross shares (2, 1)
    frame();
    EXPECT_EQ(ring_codes(1), (Row{0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(arm_codes(2), (Row{0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(s.cleared_flag, 1);
    apply_level_and_score(s, p);
    EXPECT_EQ(s.rows_total, 1);
    EXPECT_EQ(s.score, 100);
    set_ring(1, {5, 5, 5, 0, 0, 0, 0, 0});
    frame();
    apply_level_and_score(s, p);
    EXPECT_EQ(s.rows_total, 2);
}

TEST_F(MatchTest, BurstsRunFiveFramesAndHoldWhileStonesSettle) {
    set_ring(1, {2, 2, 2, 0, 0, 0, 0, 0});
    s.stone_grid[7][3][k_flash] = 1;
    s.drop_lock = 1;
    frame();
    EXPECT_EQ(s.burst_grid[1][1], 1);
    EXPECT_EQ(s.anim_clock, p.now + 10);
    advance_burst_animation(s, p);  // the clock has not passed anim_clock
    EXPECT_EQ(s.burst_grid[1][1], 1);
    EXPECT_EQ(s.drop_lock, 1);
    std::vector<std::int32_t> frames;
    for (int i = 0; i < 6; ++i) {
        p.now += 16;
        advance_burst_animation(s, p);
        frames.push_back(s.burst_grid[1][1]);
    }
    EXPECT_EQ(frames, (std::vector<std::int32_t>{2, 3, 4, 5, 0, 0}));
    EXPECT_EQ(s.stone_grid[7][3][k_flash], 0);
    EXPECT_EQ(s.drop_lock, 0);
}

TEST_F(MatchTest, ArmDynamiteFiresUnlessAWildOrAnotherDynamiteIsAbove) {
    set_arm(4, {2, 5, 11, 0, 0, 0, 0, 0});
    frame();
    EXPECT_EQ(arm_codes(4), (Row{0, 0, 0, 0, 0, 0, 0, 0}));
    for (int r = 1; r <= 8; ++r) EXPECT_EQ(s.burst_grid[4][r], 1) << "empty cells burst too";
    EXPECT_EQ(s.cleared_flag, 1);

    SetUp();
    set_arm(4, {11, W, 0, 0, 0, 0, 0, 0});
    frame();
    EXPECT_EQ(arm_codes(4), (Row{11, W, 0, 0, 0, 0, 0, 0})) << "a pair, not fired";

    SetUp();
    set_arm(4, {11, 11, 0, 0, 0, 0, 0, 0});
    frame();
    EXPECT_EQ(arm_codes(4), (Row{0, 0, 0, 0, 0, 0, 0, 0})) << "the upper one fires for both";
}

TEST_F(MatchTest, RingDynamiteWaitsForSupportExceptOnTheFloor) {
    s.stone_grid[2][3][k_code] = 12;  // over an empty ring 2
    s.stone_grid[5][3][k_code] = 4;
    frame();
    EXPECT_EQ(s.stone_grid[2][3][k_code], 12);
    s.stone_grid[2][2][k_code] = 7;
    frame();
    EXPECT_EQ(ring_codes(3), (Row{0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(s.stone_grid[2][2][k_code], 7);

    SetUp();
    set_ring(1, {0, 12, W, 0, 0, 0, 0, 0});
    frame();
    EXPECT_EQ(s.stone_grid[2][1][k_code], 12) << "a wild stone next to it makes a pair";
    SetUp();
    set_ring(1, {0, 12, 0, 0, 5, 0, 0, 0});
    frame();
    EXPECT_EQ(ring_codes(1), (Row{0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(MatchTest, SpecialStonesGroupLikeColours) {
    // Three outer rebuild stones side by side: emptied as a group, none rebuilds.
    set_ring(1, {13, 13, 13, 0, 0, 0, 0, 0});
    frame();
    EXPECT_EQ(ring_codes(1), (Row{0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ring_codes(8), (Row{0, 0, 0, 0, 0, 0, 0, 0}));

    // Three arm dynamites in ring 1 with nothing above: a group, and each clears its arm.
    SetUp();
    set_ring(1, {0, 0, 11, 11, 11, 0, 0, 0});
    s.stone_grid[3][5][k_code] = 2;
    s.stone_grid[6][5][k_code] = 2;
    frame();
    EXPECT_EQ(arm_codes(3), (Row{0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(s.stone_grid[6][5][k_code], 2);
}

TEST_F(MatchTest, RebuildStonesLayTheirPatternThenVanish) {
    // Outer rebuild in ring 8: its own slot gets its arm's code and is then emptied.
    s.stone_grid[3][8][k_code] = 13;
    s.stone_grid[6][8][k_code] = 9;
    frame();
    EXPECT_EQ(ring_codes(8), (Row{1, 2, 0, 4, 1, 2, 3, 4}));
    EXPECT_EQ(s.burst_grid[3][8], 1);

    // Arm rebuild resting in ring 1 of an empty arm leaves 0, 2, 3, 4, 1; gravity closes it.
    SetUp();
    s.stone_grid[7][1][k_code] = 15;
    frame();
    EXPECT_EQ(arm_codes(7), (Row{0, 2, 3, 4, 1, 0, 0, 0}));
    apply_gravity(s, p);
    EXPECT_EQ(arm_codes(7), (Row{2, 3, 4, 1, 0, 0, 0, 0}));

    // In ring 7 it keeps ring 6 and empties only itself.
    SetUp();
    set_arm(2, {5, 5, 6, 6, 7, 8, 15, 0});
    frame();
    EXPECT_EQ(arm_codes(2), (Row{1, 2, 3, 4, 1, 8, 0, 0}));

    // Within a dynamite's reach it carries the clear mark and rebuilds nothing.
    SetUp();
    set_arm(5, {15, 11, 0, 0, 0, 0, 0, 0});
    frame();
    EXPECT_EQ(arm_codes(5), (Row{0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(MatchTest, NoMoveStoneFreezesTurningForTwoSeconds) {
    s.stone_grid[1][1][k_code] = 14;
    frame();
    EXPECT_EQ(s.stone_grid[1][1][k_code], 0);
    EXPECT_EQ(s.freeze_active, 1);
    EXPECT_EQ(s.freeze_until, p.now + 2000);
    update_freeze(s, p);
    EXPECT_EQ(s.turn_blocked, 1);
}

TEST_F(MatchTest, ExplosionAtArmFourOfRingSixActsInTwoFramesAndCountsTwice) {
    for (int r = 5; r <= 8; ++r) support_ring(r);
    support_ring(1);
    s.stone_grid[4][6][k_code] = 16;
    frame();
    // This frame: ring 6 arms 4..8 and rings 7 and 8.
    for (int a = 1; a <= 8; ++a) {
        EXPECT_EQ(s.stone_grid[a][7][k_code], 0);
        EXPECT_EQ(s.stone_grid[a][8][k_code], 0);
        EXPECT_EQ(s.stone_grid[a][6][k_code] == 0, a >= 4) << "ring 6 arm " << a;
        EXPECT_NE(s.stone_grid[a][5][k_code], 0) << "ring 5 arm " << a;
        EXPECT_EQ(s.stone_grid[a][5][k_mark], 3) << "marked for the next frame";
        EXPECT_NE(s.stone_grid[a][1][k_code], 0);
    }
    apply_level_and_score(s, p);
    EXPECT_EQ(s.rows_total, 1);
    frame();
    for (int a = 1; a <= 8; ++a) {
        EXPECT_EQ(s.stone_grid[a][5][k_code], 0);
        EXPECT_EQ(s.stone_grid[a][6][k_code], 0);
        EXPECT_EQ(s.stone_grid[a][5][k_mark], 0);
    }
    apply_level_and_score(s, p);
    EXPECT_EQ(s.rows_total, 2);
    EXPECT_EQ(s.score, 200);
}

TEST_F(MatchTest, ExplosionLowDownClearsAllFourOuterRingsAtOnce) {
    for (int r = 1; r <= 8; ++r) support_ring(r);
    s.stone_grid[6][3][k_code] = 16;
    frame();
    for (int a = 1; a <= 8; ++a) {
        for (int r = 5; r <= 8; ++r) EXPECT_EQ(s.stone_grid[a][r][k_code], 0);
        for (int r = 5; r <= 8; ++r) EXPECT_EQ(s.stone_grid[a][r][k_mark], 0);
        EXPECT_NE(s.stone_grid[a][4][k_code], 0);
    }
    EXPECT_EQ(s.stone_grid[6][3][k_code], 0);
}

}  // namespace
}  // namespace tervik
