// The window's background, painted by the windowing system: black instead of whatever lay
// beneath.
#pragma once

#include <SDL.h>

#include <memory>

namespace tervik {

// A full-screen window of our own pixels is 8 MB to fill and send for every repaint, and a fresh
// one is mostly black bars and a black first frame. Where the windowing system paints a window's
// background itself (X11), without our memory: with it black, a repaint sends only what is not
// black, and an uncovered window shows black rather than garbage until we repaint. Elsewhere
// `attach` says no and the game fills the whole window itself.
class WindowBackground {
public:
    WindowBackground();
    ~WindowBackground();
    WindowBackground(const WindowBackground&) = delete;
    WindowBackground& operator=(const WindowBackground&) = delete;

    // Makes the window's background black; false where the system cannot (nothing changes).
    bool attach(SDL_Window* window);
    bool attached() const { return native_ != nullptr; }
    // Paints the whole window black, before any of our pixels sent after it.
    void clear() const;

private:
    // The windowing system's handles, known only to the source of the system that has them.
    struct Native;
    std::unique_ptr<Native> native_;
};

}  // namespace tervik
