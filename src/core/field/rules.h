// The steps of one pass of play, in the order the main loop runs them.
#pragma once

#include <cstdint>

#include "core/game_session.h"

namespace tervik {

struct LevelEntry {
    std::int32_t fall_interval;
    std::int32_t colour_range;
    std::int32_t incoming_limit;
};
// Entries for levels 0..20; above 20 the values of level 20 simply stay.
const LevelEntry* level_entry(std::int32_t level);

// Top of the pass: level table, scoring of the last clearing, level-up, game-over test.
void apply_level_and_score(GameSession& s, Platform& p);

// New stones.
void spawn_stone(GameSession& s, Platform& p);
void count_stones_in_flight(GameSession& s, Platform& p);

// Falling, landing and dropping.
void apply_gravity(GameSession& s, Platform& p);
void run_fall_step(GameSession& s, Platform& p);
void hard_drop(GameSession& s, Platform& p);
void update_drop_and_fall_clocks(GameSession& s, Platform& p);

// Turning and pausing.
void handle_turn_keys(GameSession& s, Platform& p);
void check_pause_key(GameSession& s, Platform& p);
void update_turn_cooldown(GameSession& s, Platform& p);
void wrap_rotation(GameSession& s, Platform& p);
void update_freeze(GameSession& s, Platform& p);

// Matching, clearing and the special stones.
void find_ring_matches(GameSession& s, Platform& p);
void find_arm_matches(GameSession& s, Platform& p);
void clear_marked_cells(GameSession& s, Platform& p);
void advance_burst_animation(GameSession& s, Platform& p);

}  // namespace tervik
