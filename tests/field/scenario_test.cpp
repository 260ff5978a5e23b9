// A whole game, pass by pass, checked against a timeline worked out from the rules by hand.
#include <gtest/gtest.h>

#include "core/shell/main_loop.h"
#include "core/shell/shell.h"
#include "support/session_fixture.h"

namespace tervik {
namespace {

using testing::SessionTest;

class ScenarioTest : public SessionTest {};

// 16 ms a pass at level 0 (fall interval 1000 ms), no keys. Worked out:
// - pass 1 is the new game's own pass: the start pattern drops to ring 7 and a stone is requested;
//   by pass 7 it rests on ring 1 of every arm.
// - fall_elapsed was last taken long before the game, so the fall step runs in pass 2 and then
//   every 64 passes: after a step, 63 passes of 16 ms are the first to exceed 1000 ms.
// - pass 2 spawns the first stone at ring 11 and its fall step takes it to ring 10 at once. It
//   needs eight more steps to reach ring 2 and the ninth after that places it on the one-stone
//   stack: pass 2 + 9 * 64 = 578, for 10 points.
// - With one stone allowed in flight, the next is requested by that landing and spawned in
//   pass 579 (the 1900 ms gate is long open). Its fall steps come at 642, 706, ... ; it is at
//   ring 3 at pass 1090 and is placed there at 1154 if it meets the first stone's arm, or else
//   moves to ring 2 at 1154 and is placed at 1218. The third stone comes in the pass after.
TEST_F(ScenarioTest, AQuietGameAtLevelZeroFollowsItsTimeline) {
    boot();
    p.now = 50000;
    s.menu_clock = p.now - 1000;
    p.hold(key::enter);  // row 2, new game
    p.record_draws = false;
    p.present_limit = 5000;

    struct Event {
        std::int32_t pass, arm, ring, code;
    };
    std::vector<Event> spawns, landings;
    std::int32_t start_pattern_settled = 0;
    std::array<std::array<std::int32_t, 15>, 9> before{};

    for (std::int32_t pass = 1; pass <= 1300; ++pass) {
        for (int a = 1; a <= 8; ++a) {
            for (int r = 1; r <= 9; ++r) before[a][r] = s.stone_grid[a][r][k_code];
        }
        const auto incoming_before = s.incoming_grid;
        const std::int32_t spawn_clock_before = s.spawn_clock;
        run_pass(s, p);
        p.release(key::enter);
        ASSERT_EQ(s.game_state, 1);
        ASSERT_EQ(s.rotation, 1);
        // A spawn moves the spawn clock; with one stone allowed it is the only one in flight.
        if (s.spawn_clock != spawn_clock_before) {
            for (int a = 1; a <= 8; ++a) {
                for (int r = 10; r <= 11; ++r) {
                    if (s.incoming_grid[a][r][0] > 0) spawns.push_back({pass, a, r, s.incoming_grid[a][r][0]});
                }
            }
        }
        for (int a = 1; a <= 8; ++a) {
            for (int r = 1; r <= 9; ++r) {
                if (s.stone_grid[a][r][k_code] > 0 && before[a][r] == 0 &&
                    incoming_before[a][r][0] > 0) {
                    landings.push_back({pass, a, r, s.stone_grid[a][r][k_code]});
                }
            }
        }
        if (start_pattern_settled == 0 && s.stone_grid[1][1][k_code] == 1 &&
            s.stone_grid[8][1][k_code] == 4) {
            start_pattern_settled = pass;
        }
    }

    EXPECT_EQ(start_pattern_settled, 7);
    ASSERT_EQ(spawns.size(), 3u);
    EXPECT_EQ(spawns[0].pass, 2);
    EXPECT_EQ(spawns[0].ring, 10) << "the fall step of the spawn pass moved it";
    EXPECT_LE(spawns[0].code, 4);
    EXPECT_EQ(spawns[1].pass, 579);
    EXPECT_EQ(spawns[1].ring, 11);
    ASSERT_EQ(landings.size(), 2u);
    EXPECT_EQ(landings[0].pass, 578);
    EXPECT_EQ(landings[0].arm, spawns[0].arm);
    EXPECT_EQ(landings[0].ring, 2);
    EXPECT_EQ(landings[0].code, spawns[0].code);

    const bool same_arm = spawns[1].arm == spawns[0].arm;
    EXPECT_EQ(landings[1].arm, spawns[1].arm);
    EXPECT_EQ(landings[1].pass, same_arm ? 1154 : 1218);
    EXPECT_EQ(landings[1].ring, same_arm ? 3 : 2);
    EXPECT_EQ(spawns[2].pass, landings[1].pass + 1);

    // Three equal stones up one arm would have been cleared in the pass after the landing and
    // scored in the one after that.
    const std::int32_t start_colour = (spawns[0].arm - 1) % 4 + 1;
    const bool column_of_three =
        same_arm && spawns[0].code == start_colour && spawns[1].code == start_colour;
    EXPECT_EQ(s.rows_total, column_of_three ? 1 : 0);
    EXPECT_EQ(s.score, 10 + 10 + (column_of_three ? 100 : 0));
}

}  // namespace
}  // namespace tervik
