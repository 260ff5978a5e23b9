// Where the game's window opens and whether it goes full screen.
#pragma once

#include <SDL.h>

namespace tervik {

struct WindowPlacement {
    SDL_Rect area;
    Uint32 flags;  // besides what the renderer adds
    // Full screen is asked for once the title waits for a key; F11 and Alt+Enter toggle it.
    bool full_screen;
};

// Called after SDL's video has started, for a game that draws `width` x `height`.
WindowPlacement initial_window_placement(int width, int height);

}  // namespace tervik
