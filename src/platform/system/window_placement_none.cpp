// Systems where the game's window is its own on a desktop: it covers the screen.
#include "platform/system/window_placement.h"

namespace tervik {

// Asking for full screen at creation makes SDL wait up to 100 ms for a window manager to confirm
// it, and with none (a bare X server) the whole wait is spent before the first picture. A
// borderless window over the whole desktop looks the same and costs nothing; full screen proper,
// which covers a desktop's panels, follows once the title is up.
WindowPlacement initial_window_placement(int width, int height) {
    SDL_Rect desktop{0, 0, width, height};
    if (SDL_GetDisplayBounds(0, &desktop) != 0) desktop = SDL_Rect{0, 0, width, height};
    return {desktop, SDL_WINDOW_BORDERLESS, true};
}

}  // namespace tervik
