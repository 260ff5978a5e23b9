// Pace of the game: the level table, points for clearings and level-ups, and the end of a game.
#include <array>

#include "core/field/rules.h"

namespace tervik {

namespace {
constexpr std::array<LevelEntry, 21> k_levels{{
    {1000, 4, 1}, {950, 5, 2},  {900, 6, 2},  {850, 6, 2},  {800, 7, 2},  {750, 7, 2},
    {700, 8, 2},  {650, 8, 2},  {600, 9, 2},  {550, 9, 2},  {500, 10, 2}, {450, 11, 3},
    {410, 12, 3}, {390, 13, 3}, {370, 14, 3}, {350, 15, 3}, {330, 16, 3}, {310, 16, 3},
    {290, 16, 3}, {270, 16, 3}, {250, 16, 3},
}};
}  // namespace

const LevelEntry* level_entry(std::int32_t level) {
    if (level < 0 || level > 20) return nullptr;
    return &k_levels[static_cast<std::size_t>(level)];
}

void apply_level_and_score(GameSession& s, Platform& p) {
    if (const LevelEntry* e = level_entry(s.level)) {
        s.fall_interval = e->fall_interval;
        s.colour_range = e->colour_range;
        s.incoming_limit = e->incoming_limit;
        // Level 10 brings its own sky, even over the player's choice, on every pass.
        if (s.level == 10) s.background_choice = 3;
    }

    // The clearing was found late in the previous pass; it is scored at today's level.
    if (s.cleared_flag == 1) {
        s.score += (s.level + 1) * 100;
        s.rows_total += 1;
        s.rows_this_level += 1;
        s.cleared_flag = 0;
        if (s.sound_on == 1) p.play_sound(Sound::rowclear);
    }

    if (s.rows_this_level > 9) {
        s.rows_this_level = 0;
        s.level += 1;
        s.score += 1000;
    }

    for (int a = 1; a <= 8; ++a) {
        if (s.stone_grid[a][9][k_code] > 0) s.game_state = 4;
    }
}

}  // namespace tervik
