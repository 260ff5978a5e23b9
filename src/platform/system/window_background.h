// The window's background, painted by the windowing system: black instead of whatever lay
// beneath.
#pragma once

#include <SDL.h>

namespace tervik {

// A full-screen window of our own pixels is 8 MB to fill and send for every repaint, and a fresh
// one is mostly black bars and a black first frame. Where the windowing system paints a window's
// background itself (X11), without our memory: with it black, a repaint sends only what is not
// black, and an uncovered window shows black rather than garbage until we repaint. Elsewhere
// `attach` says no and the game fills the whole window itself.
class WindowBackground {
public:
    // Makes the window's background black; false where the system cannot (nothing changes).
    bool attach(SDL_Window* window);
    bool attached() const { return display_ != nullptr; }
    // Paints the whole window black, before any of our pixels sent after it.
    void clear() const;

private:
    void* display_ = nullptr;
    [[maybe_unused]] unsigned long window_ = 0;  // only the X11 source uses it
};

}  // namespace tervik
