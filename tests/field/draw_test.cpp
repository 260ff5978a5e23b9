/*
 * Checks the list of draw calls that the HUD and the field produce for a given session state,
 * without comparing pixels. Each test writes scores or grid cells straight into the session, runs
 * both draw functions through one helper and reads the recorded calls back by position. The first
 * four calls are fixed: level, rows, points and the octagon. Stones start at index 4, so a change
 * in draw order shifts what the tests look at.
 */
#include <gtest/gtest.h>

#include "core/field/draw.h"
#include "core/field/field.h"
#include "support/session_fixture.h"

namespace tervik {
namespace {

using testing::SessionTest;

class DrawTest : public SessionTest {
protected:
    // The exact call counts below hold only if no stones are left on the field, since each would
    // add its own calls.
    void SetUp() override { empty_field(); }

    std::vector<DrawCall> draw_field() {
        // Calls pile up in the recorder, and some tests draw repeatedly in a loop, so old ones
        // must go first.
        p.draws.clear();
        draw_hud(s, p);
        draw_stones(s, p);
        return p.draws;
    }
};

TEST_F(DrawTest, PointsMoveLeftOneStepPerDigit) {
    // One digit sits at 90 and each further digit moves it 5 to the left, so 1000 lands at 90 - 3
    // * 5 = 75. The shift stops at 55 with eight digits, which is why the ten-digit maximum shares
    // that value.
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {0, 90},        {9, 90},         {10, 85},        {99, 85},          {100, 80},
        {999, 80},      {1000, 75},      {9999, 75},      {10000, 70},       {99999, 70},
        {100000, 65},   {999999, 65},    {1000000, 60},   {9999999, 60},     {10000000, 55},
        {2147483647, 55},
    };
    for (const auto& [score, x] : cases) {
        s.score = score;
        s.level = 123;
        s.rows_total = 4567;
        const auto calls = draw_field();
        // Stops the test before the indexing below could run past the end of the vector.
        ASSERT_GE(calls.size(), 4u);
        EXPECT_EQ(calls[0].text, "123");
        EXPECT_EQ(calls[0].x, 90);
        EXPECT_EQ(calls[0].y, 318);
        EXPECT_EQ(calls[1].text, "4567");
        EXPECT_EQ(calls[1].x, 90);
        EXPECT_EQ(calls[1].y, 407);
        EXPECT_EQ(calls[2].text, std::to_string(score));
        EXPECT_EQ(calls[2].x, x) << "score " << score;
        EXPECT_EQ(calls[2].y, 492);
        EXPECT_EQ(calls[3].picture, Picture::mitte);
        EXPECT_EQ(calls[3].x, 500);
        EXPECT_EQ(calls[3].y, 300);
        EXPECT_EQ(calls[3].rotation, 0) << "the octagon never turns";
    }
}

TEST_F(DrawTest, StonesFollowTheRotationWhileStonesInFlightKeepTheirArm) {
    s.rotation = 3;
    s.stone_grid[1][1][k_code] = 3;  // red on grid arm 1 -> screen arm 3, turned 90 degrees
    // Ring 5 on arm 1 is four steps of 25 above ring 1, so y is 255 - 100 = 155, unaffected by the
    // rotation of 3.
    s.incoming_grid[1][5][0] = 5;    // white in flight on screen arm 1
    const auto calls = draw_field();
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[4].picture, Picture::red);
    EXPECT_EQ(calls[4].x, 545);
    EXPECT_EQ(calls[4].y, 300);
    EXPECT_EQ(calls[4].rotation, 90);
    EXPECT_EQ(calls[5].picture, Picture::white);
    EXPECT_EQ(calls[5].x, 500);
    EXPECT_EQ(calls[5].y, 155);
    EXPECT_EQ(calls[5].rotation, 0);
}

TEST_F(DrawTest, DrawOrderIsRingByRingWithFlashAndBurstOverTheirStone) {
    s.stone_grid[2][2][k_code] = 1;
    s.stone_grid[2][2][k_flash] = 1;
    s.burst_grid[2][2] = 3;
    s.incoming_grid[2][2][0] = 4;    // same index: placed stone first, then the one in flight
    s.stone_grid[1][3][k_code] = 2;  // outer ring comes later even at a lower arm
    s.stone_grid[8][1][k_code] = 13; // rebuild stones are never drawn while placed...
    s.incoming_grid[7][1][0] = 13;   // ...but are while they fly
    s.stone_grid[6][1][k_flash] = 1; // a flash on an empty cell without a burst is not drawn
    s.burst_grid[5][1] = 1;          // an empty cell with a burst shows the flash picture
    const auto all = draw_field();
    std::vector<std::pair<Picture, std::int32_t>> got;
    // Skips the three HUD texts and the octagon.
    for (std::size_t i = 4; i < all.size(); ++i) got.emplace_back(all[i].picture, all[i].x);
    const std::vector<std::pair<Picture, std::int32_t>> expected{
        {Picture::blink, slot_x(5, 1)},   {Picture::aufbau1, slot_x(7, 1)},
        {Picture::blue, slot_x(2, 2)},    {Picture::blink, slot_x(2, 2)},
        {Picture::anim2, slot_x(2, 2)},   {Picture::yellow, slot_x(2, 2)},
        {Picture::green, slot_x(1, 3)},
    };
    EXPECT_EQ(got, expected);
}

TEST_F(DrawTest, EveryStoneCodeHasItsPicture) {
    const Picture expected[] = {
        Picture::blue,  Picture::green, Picture::red,     Picture::yellow,    Picture::white,
        Picture::bluegreen, Picture::lila, Picture::orange, Picture::black,   Picture::bunt,
        Picture::dynamite1, Picture::dynamite2, Picture::aufbau1, Picture::nomove,
        Picture::aufbau2, Picture::explode,
    };
    for (std::int32_t code = 1; code <= 16; ++code) {
        // Each pass overwrites the same cell, so the count stays at four fixed calls plus one
        // stone.
        s.incoming_grid[3][6][0] = code;
        const auto calls = draw_field();
        ASSERT_EQ(calls.size(), 5u);
        // Codes start at 1 because 0 marks an empty cell, hence the offset into the table.
        EXPECT_EQ(calls[4].picture, expected[code - 1]) << "code " << code;
        EXPECT_EQ(calls[4].rotation, 90);
    }
}

}  // namespace
}  // namespace tervik
