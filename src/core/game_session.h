// The one record that holds the whole state of a run. Every rule of the game is a free function
// over it; nothing else keeps state.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "core/platform.h"
#include "core/random.h"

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

    // One generator for the whole run, never re-seeded: the stones and the stars both draw from
    // it, so its state is as much a part of the game as the grids.
    ParkMiller generator{};
};

// The values the rules can give a number field, both ends included.
struct Bounds {
    std::int32_t lo = std::numeric_limits<std::int32_t>::min();
    std::int32_t hi = std::numeric_limits<std::int32_t>::max();
    bool holds(std::int32_t v) const { return v >= lo && v <= hi; }
};

// Every field of GameSession once, in the order of the struct: `f(name, field, bounds)` for each
// number (an array's elements one by one, under the array's name), for each name of the table
// (bounds on its length) and for the generator. What walks the record (a recording's starting
// snapshot, the check that such a snapshot is one the rules could have made) walks it through
// here, so a field added to the struct is added here and nowhere else. `S` is GameSession or
// const GameSession.
template <class S, class F>
void visit_fields(S& s, F&& f) {
    constexpr Bounds any{};
    const auto each = [&f](const char* name, auto& array, Bounds b) {
        for (auto& v : array) f(name, v, b);
    };
    f("game_state", s.game_state, Bounds{0, 4});
    f("menu_screen", s.menu_screen, Bounds{0, 12});
    f("menu_cursor", s.menu_cursor, Bounds{1, 7});
    f("menu_clock", s.menu_clock, any);
    f("options_cursor", s.options_cursor, Bounds{1, 3});
    f("sound_on", s.sound_on, Bounds{0, 1});
    f("music_on", s.music_on, Bounds{0, 1});
    f("music_channel", s.music_channel, any);
    f("background_choice", s.background_choice, Bounds{1, 3});
    for (auto& star : s.star_field) each("star_field", star.fields, any);
    each("score_names", s.score_names, Bounds{0, 255});
    each("score_values", s.score_values, any);
    for (auto& arm : s.stone_grid) {
        for (auto& ring : arm) {
            f("stone_grid", ring[k_code], Bounds{0, 16});
            f("stone_grid", ring[k_mark], Bounds{0, 3});
            f("stone_grid", ring[k_flash], Bounds{0, 1});
        }
    }
    for (auto& arm : s.incoming_grid) {
        for (auto& ring : arm) {
            f("incoming_grid", ring[0], Bounds{0, 16});
            f("incoming_grid", ring[1], any);
        }
    }
    for (auto& arm : s.burst_grid) each("burst_grid", arm, Bounds{0, 5});
    f("rotation", s.rotation, Bounds{1, 8});
    f("level", s.level, Bounds{0, 1000000});
    f("score", s.score, any);
    f("rows_this_level", s.rows_this_level, any);
    f("rows_total", s.rows_total, any);
    f("cleared_flag", s.cleared_flag, any);
    f("fall_interval", s.fall_interval, any);
    f("colour_range", s.colour_range, Bounds{1, 16});
    f("incoming_limit", s.incoming_limit, Bounds{0, 8});
    f("need_spawn", s.need_spawn, any);
    f("spawn_clock", s.spawn_clock, any);
    f("spawns_since_special", s.spawns_since_special, any);
    f("fall_elapsed", s.fall_elapsed, any);
    f("fall_clock", s.fall_clock, any);
    f("drop_cooldown", s.drop_cooldown, any);
    f("drop_lock", s.drop_lock, any);
    f("turn_cooldown", s.turn_cooldown, any);
    f("turn_blocked", s.turn_blocked, any);
    f("tick_mark", s.tick_mark, any);
    f("anim_clock", s.anim_clock, any);
    f("freeze_active", s.freeze_active, any);
    f("freeze_until", s.freeze_until, any);
    f("tick_count", s.tick_count, any);
    f("tick_clock", s.tick_clock, any);
    f("saved_colour", s.saved_colour.red, any);
    f("saved_colour", s.saved_colour.green, any);
    f("saved_colour", s.saved_colour.blue, any);
    f("generator", s.generator, Bounds{1, static_cast<std::int32_t>(ParkMiller::k_modulus - 1)});
}

}  // namespace tervik
