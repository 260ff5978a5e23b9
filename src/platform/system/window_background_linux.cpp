// The window background on X11, through Xlib.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include "platform/system/window_background.h"

namespace tervik {

// Attaching asks SDL for the X11 display and window, has X paint that window's background black,
// and only then keeps both handles. Clearing uses the kept pair and does nothing without one.
struct WindowBackground::Native {
    Display* display;
    Window window;
};

WindowBackground::WindowBackground() = default;
WindowBackground::~WindowBackground() = default;

bool WindowBackground::attach(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo reads this version first and fails when it is not filled in.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, info.info.x11.window, &attributes)) return false;
    XSetWindowBackground(display, info.info.x11.window,
                         BlackPixel(display, XScreenNumberOfScreen(attributes.screen)));
    native_ = std::make_unique<Native>(Native{display, info.info.x11.window});
    return true;
}

void WindowBackground::clear() const {
    if (!native_) return;
    XClearWindow(native_->display, native_->window);
    // Xlib buffers requests; unflushed, the clear could wait for a later call.
    XFlush(native_->display);
}

}  // namespace tervik
