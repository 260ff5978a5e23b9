// Start-up and the main loop: one pass is one frame, with its steps in a fixed order.
#pragma once

#include <string_view>

#include "core/game_session.h"

namespace tervik {

void start_up(GameSession& s, Platform& p);
void show_loading_caption(Platform& p, std::string_view text);
void run_main_loop(GameSession& s, Platform& p);
// One pass of the main loop, steps 1 to 17.
void run_pass(GameSession& s, Platform& p);

}  // namespace tervik
