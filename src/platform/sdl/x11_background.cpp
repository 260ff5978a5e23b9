/*
 * Gives an X11 window a black background in attach and keeps its display and window, so that clear
 * can later have the server paint it over.
 */
#include "platform/sdl/x11_background.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace tervik {

bool X11Background::attach(SDL_Window* window) {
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

void X11Background::clear() const {
    if (!display_) return;
    auto* display = static_cast<Display*>(display_);
    XClearWindow(display, window_);
    // Xlib buffers requests; without the flush the clear could wait until some later call sends
    // it.
    XFlush(display);
}

}  // namespace tervik
