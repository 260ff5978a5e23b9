// The window background on X11, through Xlib.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include "platform/system/window_background.h"

namespace tervik {

bool WindowBackground::attach(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, info.info.x11.window, &attributes)) return false;
    XSetWindowBackground(display, info.info.x11.window,
                         BlackPixel(display, XScreenNumberOfScreen(attributes.screen)));
    display_ = display;
    window_ = info.info.x11.window;
    return true;
}

void WindowBackground::clear() const {
    if (!display_) return;
    auto* display = static_cast<Display*>(display_);
    XClearWindow(display, window_);
    XFlush(display);
}

}  // namespace tervik
