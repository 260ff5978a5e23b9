// Gravity for placed stones, the fall of stones in flight, landing, and the hard drop.
#include "core/field/field.h"
#include "core/field/rules.h"

namespace tervik {

void apply_gravity(GameSession& s, Platform& p) {
    // Inside out: a stone that moved is not met again, but the one above it follows at once,
    // so a whole column closes a gap by one ring per pass.
    for (int j = 2; j <= 8; ++j) {
        for (int a = 1; a <= 8; ++a) {
            auto& cell = s.stone_grid[a][j];
            auto& below = s.stone_grid[a][j - 1];
            if (cell[k_code] > 0 && below[k_code] == 0) {
                below[k_code] = cell[k_code];
                cell[k_code] = 0;
                below[k_flash] = 1;
                s.stone_grid[a][j - 2][k_flash] = 1;
                s.anim_clock = p.millis() + 100;
            }
        }
    }
}

void run_fall_step(GameSession& s, Platform& p) {
    if (s.fall_elapsed <= s.fall_interval) return;
    for (int j = 1; j < k_rings; ++j) {
        for (int a = 1; a <= 8; ++a) {
            const std::int32_t c = s.incoming_grid[a][j][0];
            if (c <= 0) continue;
            const std::int32_t g = grid_arm_under(a, s.rotation);
            if (s.stone_grid[g][j - 1][k_code] == 0) {
                s.incoming_grid[a][j - 1][0] = c;
                s.incoming_grid[a][j][0] = 0;
            } else {
                s.stone_grid[g][j][k_code] = c;
                s.incoming_grid[a][j][0] = 0;
                if (s.sound_on == 1) p.play_sound(Sound::blocdown);
                s.stone_grid[g][j][k_flash] = 1;
                s.stone_grid[g][j - 1][k_flash] = 1;
                s.anim_clock = p.millis() + 100;
                s.need_spawn = 1;
                s.score += (s.level + 1) * 10;
            }
        }
    }
    s.fall_elapsed = 0;
    s.fall_clock = p.millis();
}

void hard_drop(GameSession& s, Platform& p) {
    if (!p.key_down(key::space) || s.drop_cooldown <= 90 || s.drop_lock != 0) return;

    // The innermost stone in flight, lowest screen arm first; the lock makes it the only one.
    for (int j = 1; j < k_rings; ++j) {
        for (int a = 1; a <= 8; ++a) {
            const std::int32_t c = s.incoming_grid[a][j][0];
            if (c <= 0 || s.drop_lock != 0) continue;
            // The rotation may still be 0 or 9 after a turn in this pass; the mapping wraps.
            const std::int32_t g = grid_arm_under(a, s.rotation);
            std::int32_t t = j > 8 ? 8 : j;
            if (s.stone_grid[g][t][k_code] != 0) t = 9;
            s.stone_grid[g][t][k_code] = c;
            s.incoming_grid[a][j][0] = 0;
            if (s.sound_on == 1) p.play_sound(Sound::blocdown);
            s.need_spawn = 1;
            s.spawn_clock = p.millis();
            s.score += (s.level + 1) * 20;
            s.drop_lock = 1;
        }
    }

    // With nothing in flight, Space nudges the first floating stone one ring inward.
    for (int j = 2; j <= 9; ++j) {
        for (int a = 1; a <= 8; ++a) {
            auto& cell = s.stone_grid[a][j];
            if (cell[k_code] > 0 && s.drop_lock == 0 && s.stone_grid[a][j - 1][k_code] == 0) {
                s.stone_grid[a][j - 1][k_code] = cell[k_code];
                cell[k_code] = 0;
                s.drop_lock = 1;
            }
        }
    }

    s.drop_cooldown = 0;
    s.drop_lock = 1;
}

void update_drop_and_fall_clocks(GameSession& s, Platform& p) {
    // Counted in ticks since the last turn attempt, not since the drop: turning slows dropping.
    if (s.drop_cooldown < 100) s.drop_cooldown += s.tick_count - s.tick_mark;
    // Frozen once past the interval, so the fall step sees it in the next pass.
    if (s.fall_elapsed <= s.fall_interval) s.fall_elapsed = p.millis() - s.fall_clock;
}

}  // namespace tervik
