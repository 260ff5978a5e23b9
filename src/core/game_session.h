// The one record that holds the whole state of a run. Every rule of the game is a free function
// over it; nothing else keeps state.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/platform.h"

namespace tervik {

inline constexpr int k_arms = 9;    // index 0 exists but is never used
inline constexpr int k_rings = 15;  // 0 is the floor, 1..8 the stack, 11 where stones appear

using StoneGrid = std::array<std::array<std::array<std::int32_t, 3>, k_rings>, k_arms>;
using IncomingGrid = std::array<std::array<std::array<std::int32_t, 2>, k_rings>, k_arms>;
using BurstGrid = std::array<std::array<std::int32_t, k_rings>, k_arms>;

// Layers of stone_grid.
inline constexpr int k_code = 0;
inline constexpr int k_mark = 1;
inline constexpr int k_flash = 2;

inline constexpr std::int32_t k_pair_mark = 2;
inline constexpr std::int32_t k_clear_mark = 3;

struct StarRecord {
    std::array<std::int32_t, 5> fields{};
};

struct GameSession {
    // Shell.
    std::int32_t game_state = 2;
    std::int32_t menu_screen = 0;
    std::int32_t menu_cursor = 1;
    std::int32_t menu_clock = 0;
    std::int32_t options_cursor = 1;
    std::int32_t sound_on = 1;
    std::int32_t music_on = 1;
    std::int32_t music_channel = 0;
    std::int32_t background_choice = 1;
    std::array<StarRecord, 100> star_field{};
    std::array<std::string, 10> score_names{};  // Latin-1, one byte per character
    std::array<std::int32_t, 10> score_values{};

    // Play field.
    StoneGrid stone_grid{};
    IncomingGrid incoming_grid{};
    BurstGrid burst_grid{};
    std::int32_t rotation = 1;

    std::int32_t level = 0;
    std::int32_t score = 0;
    std::int32_t rows_this_level = 0;
    std::int32_t rows_total = 0;
    std::int32_t cleared_flag = 0;
    std::int32_t fall_interval = 0;
    std::int32_t colour_range = 0;
    std::int32_t incoming_limit = 0;

    std::int32_t need_spawn = 0;
    std::int32_t spawn_clock = 0;
    std::int32_t spawns_since_special = 0;

    std::int32_t fall_elapsed = 0;
    std::int32_t fall_clock = 0;
    std::int32_t drop_cooldown = 0;
    std::int32_t drop_lock = 0;

    std::int32_t turn_cooldown = 0;
    std::int32_t turn_blocked = 0;
    std::int32_t tick_mark = 0;

    std::int32_t anim_clock = 0;
    std::int32_t freeze_active = 0;
    std::int32_t freeze_until = 0;

    std::int32_t tick_count = 0;
    std::int32_t tick_clock = 0;
    Colour saved_colour{};
};

}  // namespace tervik
