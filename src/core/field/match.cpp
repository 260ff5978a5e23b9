// Finding groups of three around a ring or along an arm, emptying them with a burst, and the
// powers of the special stones, which act at fixed places inside these same passes.
#include "core/field/rules.h"

namespace tervik {

namespace {

constexpr std::int32_t k_wild = 10;
constexpr std::int32_t k_arm_dynamite = 11;
constexpr std::int32_t k_ring_dynamite = 12;
constexpr std::int32_t k_outer_rebuild = 13;
constexpr std::int32_t k_no_move = 14;
constexpr std::int32_t k_arm_rebuild = 15;
constexpr std::int32_t k_explosion = 16;

std::int32_t next_arm(std::int32_t a) { return a == 8 ? 1 : a + 1; }

bool pairs(std::int32_t first, std::int32_t second) {
    return (first == second || second == k_wild || first == k_wild) && first > 0 && second > 0;
}

// The third stone is compared with the second, not the first: x W x is no group.
bool completes(std::int32_t second, std::int32_t third) {
    return third == second || third == k_wild;
}

// Marks are only ever raised within a pass, so the pair mark never overwrites a clear mark.
void pair_mark(std::int32_t& first, std::int32_t& second) {
    if (first < k_clear_mark) {
        first = k_pair_mark;
    } else if (second < k_clear_mark) {
        second = k_pair_mark;
    }
}

void run_cell_action(GameSession& s, Platform& p, std::int32_t a, std::int32_t r) {
    auto& mark = s.stone_grid[a][r][k_mark];
    switch (s.stone_grid[a][r][k_code]) {
        case k_outer_rebuild:
            // A rebuild stone already doomed by a group or a dynamite rebuilds nothing.
            if (mark != k_clear_mark) {
                for (std::int32_t k = 1; k <= 8; ++k) s.stone_grid[k][8][k_code] = (k - 1) % 4 + 1;
                mark = k_clear_mark;
            }
            break;
        case k_arm_rebuild:
            if (mark != k_clear_mark) {
                for (std::int32_t q = 1; q <= 5; ++q) s.stone_grid[a][q][k_code] = (q - 1) % 4 + 1;
                mark = k_clear_mark;
            }
            break;
        case k_no_move:
            s.freeze_active = 1;
            mark = k_clear_mark;
            s.freeze_until = p.millis() + 2000;
            break;
        case k_explosion:
            // Cells this pass has already visited keep the mark and go in the next frame.
            for (std::int32_t q = 5; q <= 8; ++q) {
                for (std::int32_t k = 1; k <= 8; ++k) s.stone_grid[k][q][k_mark] = k_clear_mark;
            }
            mark = k_clear_mark;
            break;
        default:
            break;
    }
}

}  // namespace

void find_ring_matches(GameSession& s, Platform&) {
    for (std::int32_t r = 1; r <= 8; ++r) {
        for (std::int32_t a = 1; a <= 8; ++a) {
            const std::int32_t b = next_arm(a);
            const std::int32_t c = next_arm(b);
            auto& first = s.stone_grid[a][r];
            auto& second = s.stone_grid[b][r];
            auto& third = s.stone_grid[c][r];
            if (pairs(first[k_code], second[k_code])) {
                pair_mark(first[k_mark], second[k_mark]);
                // Only the first stone must rest on something; a floating one waits for gravity.
                if (completes(second[k_code], third[k_code]) &&
                    s.stone_grid[a][r - 1][k_code] > 0) {
                    first[k_mark] = second[k_mark] = third[k_mark] = k_clear_mark;
                }
            } else if (first[k_code] == k_ring_dynamite && s.stone_grid[a][r - 1][k_code] > 0) {
                for (std::int32_t k = 1; k <= 8; ++k) s.stone_grid[k][r][k_mark] = k_clear_mark;
            }
        }
    }
}

void find_arm_matches(GameSession& s, Platform&) {
    for (std::int32_t a = 1; a <= 8; ++a) {
        auto& arm = s.stone_grid[a];
        for (std::int32_t r = 1; r <= 8; ++r) {
            // Reads up to ring 10; marks there are never acted on.
            if (pairs(arm[r][k_code], arm[r + 1][k_code])) {
                pair_mark(arm[r][k_mark], arm[r + 1][k_mark]);
                if (completes(arm[r + 1][k_code], arm[r + 2][k_code])) {
                    arm[r][k_mark] = arm[r + 1][k_mark] = arm[r + 2][k_mark] = k_clear_mark;
                }
            } else if (arm[r][k_code] == k_arm_dynamite) {
                for (std::int32_t k = 1; k <= 8; ++k) arm[k][k_mark] = k_clear_mark;
            }
        }
    }
}

void clear_marked_cells(GameSession& s, Platform& p) {
    for (std::int32_t r = 1; r <= 8; ++r) {
        for (std::int32_t a = 1; a <= 8; ++a) {
            run_cell_action(s, p, a, r);
            auto& cell = s.stone_grid[a][r];
            if (cell[k_mark] == k_clear_mark) {
                // Empty or not, a marked cell bursts and counts: dynamite marks whole lines.
                cell[k_mark] = 0;
                cell[k_code] = 0;
                s.cleared_flag = 1;
                s.burst_grid[a][r] = 1;
                s.anim_clock = p.millis() + 10;
            } else {
                cell[k_mark] = 0;
            }
        }
    }
}

void advance_burst_animation(GameSession& s, Platform& p) {
    if (p.millis() <= s.anim_clock) return;
    for (std::int32_t r = 1; r <= 8; ++r) {
        for (std::int32_t a = 1; a <= 8; ++a) {
            auto& burst = s.burst_grid[a][r];
            if (burst > 0) {
                burst += 1;
                s.anim_clock = p.millis() + 10;
                if (burst > 5) burst = 0;
            }
            s.stone_grid[a][r][k_flash] = 0;
            s.drop_lock = 0;
        }
    }
}

}  // namespace tervik
