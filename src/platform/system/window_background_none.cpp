// Systems whose windows have no background the game can hand to the windowing system: the game
// fills its whole window itself.
#include "platform/system/window_background.h"

namespace tervik {

bool WindowBackground::attach(SDL_Window*) {
    return false;
}

void WindowBackground::clear() const {}

}  // namespace tervik
