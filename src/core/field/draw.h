// Drawing of the play field: HUD numbers, the octagon and every stone.
#pragma once

#include "core/game_session.h"

namespace tervik {

void draw_hud(GameSession& s, Platform& p);
void draw_stones(GameSession& s, Platform& p);

}  // namespace tervik
