#include <gtest/gtest.h>

#include "core/field/field.h"

namespace tervik {
namespace {

struct SlotCase {
    std::int32_t arm, ring, x, y;
};

TEST(Geometry, SlotPositionsOfTheInnerOuterAndSpawnRings) {
    const SlotCase cases[] = {
        // ring 1, next to the octagon; the lower diagonals sit at 330
        {1, 1, 500, 255}, {2, 1, 532, 268}, {3, 1, 545, 300}, {4, 1, 532, 330},
        {5, 1, 500, 345}, {6, 1, 468, 330}, {7, 1, 455, 300}, {8, 1, 468, 268},
        // ring 8, the top of a full stack
        {1, 8, 500, 80},  {2, 8, 658, 142}, {3, 8, 720, 300}, {4, 8, 658, 456},
        {5, 8, 500, 520}, {6, 8, 342, 456}, {7, 8, 280, 300}, {8, 8, 342, 142},
        // ring 11, where new stones appear
        {1, 11, 500, 5},  {2, 11, 712, 88},  {3, 11, 795, 300}, {4, 11, 712, 510},
        {5, 11, 500, 595}, {6, 11, 288, 510}, {7, 11, 205, 300}, {8, 11, 288, 88},
        // arms that do not exist
        {0, 5, 0, 0}, {9, 5, 0, 0},
    };
    for (const SlotCase& c : cases) {
        EXPECT_EQ(slot_x(c.arm, c.ring), c.x) << "arm " << c.arm << " ring " << c.ring;
        EXPECT_EQ(slot_y(c.arm, c.ring), c.y) << "arm " << c.arm << " ring " << c.ring;
    }
}

TEST(Geometry, ArmMappingUnderRotation) {
    struct Case {
        std::int32_t rotation, grid_arm, screen_arm;
    };
    const Case cases[] = {
        {1, 1, 1}, {1, 8, 8}, {3, 1, 3}, {3, 7, 1}, {8, 2, 1}, {8, 1, 8},
        // the 0 and 9 that a turn leaves until the end of the pass count as 8 and 1
        {0, 1, 8}, {0, 2, 1}, {9, 1, 1}, {9, 8, 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(screen_arm_of(c.grid_arm, c.rotation), c.screen_arm) << "rotation " << c.rotation;
        EXPECT_EQ(grid_arm_under(c.screen_arm, c.rotation), c.grid_arm) << "rotation " << c.rotation;
    }
    for (std::int32_t rotation = 0; rotation <= 9; ++rotation) {
        for (std::int32_t arm = 1; arm <= 8; ++arm) {
            EXPECT_EQ(grid_arm_under(screen_arm_of(arm, rotation), rotation), arm);
        }
    }
}

TEST(Field, CreateAndResetKeepTheFloorAndLayTheStartPattern) {
    GameSession s;
    create_field(s);
    for (int a = 1; a <= 8; ++a) {
        EXPECT_EQ(s.stone_grid[a][0][k_code], 1);
        EXPECT_EQ(s.stone_grid[a][8][k_code], (a - 1) % 4 + 1);
    }

    // A game in progress: stones, marks, stones in flight, a burst and a flash flag.
    s.stone_grid[3][2][k_code] = 7;
    s.stone_grid[3][2][k_mark] = 3;
    s.stone_grid[5][4][k_flash] = 1;
    s.incoming_grid[6][11][0] = 9;
    s.burst_grid[2][3] = 4;
    reset_field(s);
    EXPECT_EQ(s.stone_grid[3][2][k_code], 0);
    EXPECT_EQ(s.stone_grid[3][2][k_mark], 0);
    EXPECT_EQ(s.incoming_grid[6][11][0], 0);
    EXPECT_EQ(s.stone_grid[5][4][k_flash], 1) << "flash flags go out with the animation timer";
    EXPECT_EQ(s.burst_grid[2][3], 4) << "a running burst plays to its end";
    for (int a = 1; a <= 8; ++a) {
        EXPECT_EQ(s.stone_grid[a][0][k_code], 1);
        EXPECT_EQ(s.stone_grid[a][8][k_code], (a - 1) % 4 + 1);
    }
}

}  // namespace
}  // namespace tervik
