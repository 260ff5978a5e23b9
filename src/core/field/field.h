// The play field: grids, start pattern, arm mapping and slot geometry.
#pragma once

#include <cstdint>
#include <optional>

#include "core/game_session.h"

namespace tervik {

void create_field(GameSession& s);
void reset_field(GameSession& s);

// Pixel position of the slot on a screen arm; (0, 0) for an arm outside 1..8.
std::int32_t slot_x(std::int32_t arm, std::int32_t ring);
std::int32_t slot_y(std::int32_t arm, std::int32_t ring);

// The screen arm a grid arm is drawn on, and the grid arm a stone in flight meets. Any rotation
// works, including the 0 and 9 that exist between a turn and the end of the pass.
std::int32_t screen_arm_of(std::int32_t grid_arm, std::int32_t rotation);
std::int32_t grid_arm_under(std::int32_t screen_arm, std::int32_t rotation);

inline std::int32_t arm_angle(std::int32_t screen_arm) { return (screen_arm - 1) * 45; }

// Picture of a stone code 1..16.
std::optional<Picture> stone_picture(std::int32_t code);

}  // namespace tervik
