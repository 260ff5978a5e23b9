// Systems whose windows have no background the game can hand to the windowing system: the game
// fills its whole window itself.
#include "platform/system/window_background.h"

namespace tervik {

// Never made here; complete only so that the owner can be destroyed.
struct WindowBackground::Native {};

WindowBackground::WindowBackground() = default;
WindowBackground::~WindowBackground() = default;

bool WindowBackground::attach(SDL_Window*) {
    return false;
}

void WindowBackground::clear() const {}

}  // namespace tervik
