// New stones at the outer end of a random arm, and the request for the next one.
#include "core/field/rules.h"

namespace tervik {

void spawn_stone(GameSession& s, Platform& p) {
    const std::int32_t now = p.millis();
    if (s.need_spawn != 1 || now - s.spawn_clock <= 400) return;

    // The order of the draws matters: a seeded run must replay the same stones.
    const std::int32_t arm = s.generator.range(1, 8);
    std::int32_t code = s.generator.range(1, s.colour_range);
    s.spawns_since_special += 1;
    if (code > 10) {
        // Special codes straight from the colour draw are thinned out to one in four.
        if (s.generator.range(1, 4) > 1) code = s.generator.range(1, 10);
    } else {
        const std::int32_t chance = s.generator.range(s.level, 30);
        if (chance > 29 && s.level > 0 && s.spawns_since_special > 10) {
            code = s.generator.range(11, 16);
            s.spawns_since_special = 0;
        }
    }
    s.incoming_grid[arm][11][0] = code;
    s.need_spawn = 0;
    s.spawn_clock = p.millis() + 1500;
}

void count_stones_in_flight(GameSession& s, Platform&) {
    std::int32_t count = 0;
    for (int a = 1; a <= 8; ++a) {
        for (int r = 1; r < k_rings; ++r) {
            if (s.incoming_grid[a][r][0] > 0) ++count;
        }
    }
    if (count < s.incoming_limit) s.need_spawn = 1;
}

}  // namespace tervik
