// The window's icon, which desktops show in task bars and window switchers.
#pragma once

struct SDL_Window;

namespace tervik {

// Gives the window the octagon emblem of the game's logo. A logo that cannot be read leaves the
// window with the desktop's default icon: nothing to stop the game for.
void set_window_icon(SDL_Window* window);

}  // namespace tervik
