// In the browser the window is the page's canvas: the page sizes it and owns full screen (a
// request needs the player's gesture, which only the page's own handlers have).
#include "platform/system/window_placement.h"

namespace tervik {

// A size that differs from the canvas's CSS size makes SDL take the CSS size instead, times the
// screen's pixel ratio, and follow it whenever the page resizes the canvas: the game then draws
// at the screen's real resolution.
WindowPlacement initial_window_placement(int, int) {
    return {SDL_Rect{0, 0, 1, 1}, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI, false};
}

}  // namespace tervik
