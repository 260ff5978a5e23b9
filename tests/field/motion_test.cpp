/*
 * Checks how stones move: gravity on the grid, timed falling, hard drops, turning and the freeze
 * that forbids it. Most tests call one rule function on a prepared session, while MotionPassTest
 * runs whole passes to check their timing. Falling stones live in incoming_grid by screen arm and
 * resting ones in stone_grid by grid arm, and rotation links the two. Within a pass the turn comes
 * before the drop and wrap_rotation after both, so a drop can see a rotation of 0 or 9. Turns and
 * drops each have a cooldown that the tests set by hand to allow the next one.
 */
#include <gtest/gtest.h>

#include "core/field/rules.h"
#include "core/shell/main_loop.h"
#include "support/session_fixture.h"

namespace tervik {
namespace {

using testing::SessionTest;
using Column = std::array<std::int32_t, 8>;

class MotionTest : public SessionTest {
protected:
    void SetUp() override {
        empty_field();
        p.now = 100000;
    }
    // The step runs only when fall_elapsed is greater than the interval and sets it back to 0
    // afterwards, so every call here gives exactly one step.
    void fall_now() {
        s.fall_elapsed = s.fall_interval + 1;
        run_fall_step(s, p);
    }
    // A drop needs three things at once: a cooldown above 90, an open lock and the space key held.
    // The key stays held afterwards, so later refusals come from the other two.
    void ready_to_drop() {
        s.drop_cooldown = 91;
        s.drop_lock = 0;
        p.hold(key::space);
    }
    std::size_t count(Sound sound) const {
        const auto fx = p.played_effects();
        return static_cast<std::size_t>(std::count(fx.begin(), fx.end(), sound));
    }
};

// In arm 2 the stones at rings 4 to 6 move to 3 to 5 in the first pass and to 2 to 4 in the
// second. The whole stack moves together, so no new gap opens inside it.
TEST_F(MotionTest, GravityClosesGapsOneRingPerPassWithTheColumnAbove) {
    // Arm 2: stone at ring 1, then a two-ring gap, then three stones.
    s.stone_grid[2][1][k_code] = 5;
    s.stone_grid[2][4][k_code] = 6;
    s.stone_grid[2][5][k_code] = 7;
    s.stone_grid[2][6][k_code] = 8;
    // Arm 7: a one-ring gap under a stack of two.
    s.stone_grid[7][1][k_code] = 1;
    s.stone_grid[7][3][k_code] = 2;
    s.stone_grid[7][4][k_code] = 3;
    apply_gravity(s, p);
    EXPECT_EQ(arm_codes(2), (Column{5, 0, 6, 7, 8, 0, 0, 0}));
    EXPECT_EQ(arm_codes(7), (Column{1, 2, 3, 0, 0, 0, 0, 0})) << "the top stone follows at once";
    EXPECT_EQ(s.stone_grid[7][2][k_flash], 1);
    EXPECT_EQ(s.stone_grid[7][1][k_flash], 1) << "the stone it now rests on lights too";
    EXPECT_EQ(s.anim_clock, p.now + 100);
    apply_gravity(s, p);
    EXPECT_EQ(arm_codes(2), (Column{5, 6, 7, 8, 0, 0, 0, 0}));
    // Nothing at ring 9 or above is pulled in.
    s.stone_grid[4][9][k_code] = 3;
    // The stone at ring 9 stays although ring 8 below it is empty.
    apply_gravity(s, p);
    EXPECT_EQ(s.stone_grid[4][9][k_code], 3);
    EXPECT_EQ(s.stone_grid[4][8][k_code], 0);
}

TEST_F(MotionTest, AStoneFallsToTheFloorAndLandsWithSoundPointsAndFlash) {
    s.level = 2;
    s.incoming_grid[4][3][0] = 6;
    // The grid arm is the screen arm minus the rotation plus 1, wrapped into 1 to 8: here 4 - 3 +
    // 1 = 2.
    s.rotation = 3;  // screen arm 4 meets grid arm 2
    fall_now();
    EXPECT_EQ(s.incoming_grid[4][2][0], 6);
    fall_now();
    EXPECT_EQ(s.incoming_grid[4][1][0], 6);
    EXPECT_EQ(s.score, 0);
    // At ring 1 there is no ring left to fall to, so the third step moves the stone from
    // incoming_grid to stone_grid. Landing pays 10 points times level plus one, 30 at level 2.
    fall_now();
    EXPECT_EQ(s.incoming_grid[4][1][0], 0);
    EXPECT_EQ(s.stone_grid[2][1][k_code], 6);
    EXPECT_EQ(s.stone_grid[2][1][k_flash], 1);
    // A landing lights the stone and the slot below it, and under ring 1 that slot is ring 0.
    EXPECT_EQ(s.stone_grid[2][0][k_flash], 1);
    EXPECT_EQ(s.score, 30);
    EXPECT_EQ(s.need_spawn, 1);
    EXPECT_EQ(s.anim_clock, p.now + 100);
    EXPECT_EQ(count(Sound::blocdown), 1u);
    EXPECT_EQ(s.fall_elapsed, 0);
    EXPECT_EQ(s.fall_clock, p.now);
}

TEST_F(MotionTest, FallStepWaitsForItsIntervalAndMovesEachStoneOnce) {
    s.incoming_grid[1][11][0] = 2;
    s.incoming_grid[1][10][0] = 3;
    s.fall_elapsed = s.fall_interval;  // not yet more than the interval
    run_fall_step(s, p);
    EXPECT_EQ(s.incoming_grid[1][11][0], 2);
    // Both stones go down one ring. If the outer one moved first, it would run into the stone
    // still at ring 10.
    fall_now();
    EXPECT_EQ(s.incoming_grid[1][10][0], 2);
    EXPECT_EQ(s.incoming_grid[1][9][0], 3);
    // The clock bookkeeping freezes fall_elapsed once it passes the interval.
    p.now += 1200;
    update_drop_and_fall_clocks(s, p);
    EXPECT_EQ(s.fall_elapsed, 1200);
    // The value stays at 1200 because that already exceeds the interval of 1000. It waits there
    // until a fall step sets it back to 0.
    p.now += 500;
    update_drop_and_fall_clocks(s, p);
    EXPECT_EQ(s.fall_elapsed, 1200);
}

TEST_F(MotionTest, HardDropTakesTheInnermostStoneOnTheLowestArm) {
    s.incoming_grid[6][4][0] = 2;
    s.incoming_grid[2][4][0] = 3;
    s.incoming_grid[1][5][0] = 4;
    ready_to_drop();
    // The ring decides before the arm: ring 4 beats ring 5 although arm 1 is lower, and between
    // arms 2 and 6 at ring 4 the lower arm wins.
    hard_drop(s, p);
    EXPECT_EQ(s.stone_grid[2][4][k_code], 3) << "put where it was, gravity does the rest";
    EXPECT_EQ(s.incoming_grid[2][4][0], 0);
    EXPECT_EQ(s.incoming_grid[6][4][0], 2);
    EXPECT_EQ(s.incoming_grid[1][5][0], 4);
    EXPECT_EQ(s.score, 20);
    // The spawn gate counts from this moment, so the next stone can come more than 400 ms after
    // the drop.
    EXPECT_EQ(s.spawn_clock, p.now);
    EXPECT_EQ(s.drop_cooldown, 0);
    EXPECT_EQ(s.drop_lock, 1);
    EXPECT_EQ(s.stone_grid[2][4][k_flash], 0) << "a drop lights nothing";
    // No second drop until the cooldown passes 90 and the lock is released.
    s.drop_lock = 0;
    // The lock is open again and space is still held, so only the cooldown of 0 refuses this drop.
    hard_drop(s, p);
    EXPECT_EQ(s.incoming_grid[6][4][0], 2);
}

TEST_F(MotionTest, HardDropFromRingElevenLandsAtRingEightOrNineOnAFullStack) {
    s.incoming_grid[3][11][0] = 5;
    ready_to_drop();
    hard_drop(s, p);
    EXPECT_EQ(s.stone_grid[3][8][k_code], 5);
    // From ring 8 to ring 1 takes seven passes at one ring each.
    for (int pass = 0; pass < 7; ++pass) apply_gravity(s, p);
    EXPECT_EQ(arm_codes(3), (Column{5, 0, 0, 0, 0, 0, 0, 0}));

    for (int r = 1; r <= 8; ++r) s.stone_grid[5][r][k_code] = (r % 4) + 1;
    s.incoming_grid[5][11][0] = 7;
    ready_to_drop();
    // Ring 8 is taken, so the stone goes to ring 9, and a stone there ends the game in the next
    // level pass.
    hard_drop(s, p);
    EXPECT_EQ(s.stone_grid[5][9][k_code], 7);
    apply_level_and_score(s, p);
    EXPECT_EQ(s.game_state, 4);
}

TEST_F(MotionTest, HardDropWithNothingInFlightNudgesOneFloatingStone) {
    s.stone_grid[3][4][k_code] = 2;
    s.stone_grid[6][2][k_code] = 3;
    ready_to_drop();
    // With no falling stone the drop moves one floating stone a single ring inwards. It earns no
    // points but still sets the lock and restarts the cooldown.
    hard_drop(s, p);
    EXPECT_EQ(s.stone_grid[6][1][k_code], 3) << "ring 2 comes before ring 4";
    EXPECT_EQ(s.stone_grid[3][4][k_code], 2);
    EXPECT_EQ(s.score, 0);
    EXPECT_EQ(s.drop_lock, 1);
    EXPECT_EQ(s.drop_cooldown, 0);
}

TEST_F(MotionTest, ATurnAndADropInOnePassUseTheNewRotation) {
    // Left at rotation 1 gives 0 until the wrap; the drop must treat 0 as 8.
    s.turn_cooldown = 2;
    s.incoming_grid[1][11][0] = 4;
    p.hold(key::left);
    ready_to_drop();
    handle_turn_keys(s, p);
    EXPECT_EQ(s.rotation, 0);
    // Rotation 0 has to count as 8: 1 - 8 + 1 = -6, which wraps to grid arm 2. The stone from ring
    // 11 is put at ring 8.
    hard_drop(s, p);
    // Screen arm 1 at rotation 8 meets grid arm 2.
    EXPECT_EQ(s.stone_grid[2][8][k_code], 4);
    wrap_rotation(s, p);
    EXPECT_EQ(s.rotation, 8);

    s.rotation = 8;
    s.turn_cooldown = 2;
    p.release(key::left);
    p.hold(key::right);
    s.incoming_grid[3][11][0] = 6;
    ready_to_drop();
    handle_turn_keys(s, p);
    EXPECT_EQ(s.rotation, 9);
    hard_drop(s, p);
    EXPECT_EQ(s.stone_grid[3][8][k_code], 6) << "9 counts as 1";
    wrap_rotation(s, p);
    EXPECT_EQ(s.rotation, 1);
}

TEST_F(MotionTest, ATurnIntoAStackIsRefusedWithTheNoMoveSound) {
    for (int r = 1; r <= 5; ++r) s.stone_grid[2][r][k_code] = 1;
    s.incoming_grid[3][5][0] = 3;
    s.turn_cooldown = 2;
    p.hold(key::right);
    // Turning right would make the rotation 2, so screen arm 3 would meet grid arm 2, whose stack
    // reaches ring 5 where the stone is. The refusal still uses up the turn cooldown.
    handle_turn_keys(s, p);
    EXPECT_EQ(s.rotation, 1);
    EXPECT_EQ(count(Sound::nomove), 1u);
    EXPECT_EQ(s.turn_cooldown, 0);
    EXPECT_EQ(s.tick_mark, s.tick_count);

    update_freeze(s, p);  // clears the flag for the next pass
    s.turn_cooldown = 2;
    p.release(key::right);
    p.hold(key::left);
    // Turning left gives rotation 0, counted as 8, so screen arm 3 meets grid arm 4: 3 - 8 + 1 =
    // -4, wrapped to 4. Its stack ends at ring 4, just below the stone.
    for (int r = 1; r <= 4; ++r) s.stone_grid[4][r][k_code] = 1;
    handle_turn_keys(s, p);
    EXPECT_EQ(s.rotation, 0) << "grid arm 4 is lower than ring 5";
    EXPECT_EQ(count(Sound::turn), 1u);
}

TEST_F(MotionTest, StonesBeyondRingEightNeverBlockAndBothArrowsTurnRight) {
    for (int a = 1; a <= 8; ++a) {
        for (int r = 1; r <= 8; ++r) s.stone_grid[a][r][k_code] = 1;
        s.incoming_grid[a][9][0] = 2;
    }
    s.turn_cooldown = 2;
    p.hold(key::right);
    p.hold(key::left);
    // Every grid arm is full to ring 8, but the falling stones are at ring 9 and so cannot
    // collide.
    handle_turn_keys(s, p);
    EXPECT_EQ(s.rotation, 2);
    EXPECT_EQ(count(Sound::turn), 1u);
}

TEST_F(MotionTest, AFreezeRefusesTurnsUntilItRunsOut) {
    s.freeze_active = 1;
    s.freeze_until = p.now + 2000;
    update_freeze(s, p);
    EXPECT_EQ(s.turn_blocked, 1);
    s.turn_cooldown = 2;
    p.hold(key::right);
    handle_turn_keys(s, p);
    EXPECT_EQ(s.rotation, 1);
    EXPECT_EQ(count(Sound::nomove), 1u);
    // The clock now equals freeze_until exactly, and that already ends the freeze.
    p.now += 2000;
    update_freeze(s, p);
    EXPECT_EQ(s.turn_blocked, 0);
    EXPECT_EQ(s.freeze_active, 0);
    EXPECT_EQ(s.freeze_until, 0);
    // The refused turn set the cooldown back to 0, so it has to be raised again.
    s.turn_cooldown = 2;
    handle_turn_keys(s, p);
    EXPECT_EQ(s.rotation, 2);
}

// Whole passes: the held key's pace, and the first pass after a long pause.
class MotionPassTest : public SessionTest {
protected:
    void SetUp() override {
        empty_field();
        s.need_spawn = 0;
        s.incoming_limit = 0;  // no new stones to get in the way
        s.incoming_grid[1][11][0] = 1;
        p.now = 100000;
        // Both clocks start at the current time, so the first pass does not count time from before
        // the test.
        s.tick_clock = p.now;
        s.fall_clock = p.now;
        s.fall_elapsed = 0;
    }
};

TEST_F(MotionPassTest, AHeldArrowTurnsOncePer200MsTick) {
    p.hold(key::right);
    std::vector<std::int32_t> turn_times;
    std::int32_t last = s.rotation;
    // run_pass moves the clock on by itself, 16 ms at a time, which is what ends this loop.
    while (p.now < 100000 + 2000) {
        run_pass(s, p);
        if (s.rotation != last) turn_times.push_back(p.now);
        last = s.rotation;
        s.incoming_grid[1][11][0] = 1;  // keep it from falling into the picture
    }
    ASSERT_GE(turn_times.size(), 9u);
    EXPECT_LE(turn_times.size(), 10u);
    // The gap between the first two turns is left out. The bounds are 12 and 14 passes of 16 ms,
    // around the 13 passes, 208 ms, that are the first to reach 200 ms.
    for (std::size_t i = 2; i < turn_times.size(); ++i) {
        const std::int32_t gap = turn_times[i] - turn_times[i - 1];
        EXPECT_GE(gap, 192) << "turn " << i;
        EXPECT_LE(gap, 224) << "turn " << i;
    }
}

TEST_F(MotionPassTest, TheFirstPassAfterALongPauseAddsOneTickAndFallsPromptly) {
    s.incoming_grid[1][11][0] = 0;
    s.incoming_grid[5][6][0] = 3;
    const std::int32_t ticks = s.tick_count;
    p.now += 60000;  // as if a pause had lasted a minute
    run_pass(s, p);
    // A minute holds 300 ticks of 200 ms, yet the late pass adds only one.
    EXPECT_EQ(s.tick_count, ticks + 1);
    EXPECT_EQ(s.incoming_grid[5][6][0], 3) << "fall_elapsed was taken before the pause";
    run_pass(s, p);
    // The stone moves just one ring, although sixty intervals of 1000 ms have gone by.
    EXPECT_EQ(s.incoming_grid[5][5][0], 3) << "the pause counts as elapsed fall time";
}

}  // namespace
}  // namespace tervik
