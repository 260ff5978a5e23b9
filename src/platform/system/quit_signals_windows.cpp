// Logging off or shutting down Windows ends the game like the close button. SDL 2.26 turns
// neither WM_QUERYENDSESSION nor WM_ENDSESSION into a quit event; its message hook sees both.
#include <SDL.h>
#include <windows.h>

#include "platform/system/quit_signals.h"

namespace tervik {

namespace {

// Called on the game's thread from inside SDL's event pump: the quit event is read as soon as
// the pump returns, and the name being typed is saved before the game ends.
void on_window_message(void*, void*, unsigned int message, Uint64 wparam, Sint64) {
    const bool session_ends =
        message == WM_QUERYENDSESSION || (message == WM_ENDSESSION && wparam != 0);
    if (!session_ends) return;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

}  // namespace

void install_quit_signals() {
    SDL_SetWindowsMessageHook(on_window_message, nullptr);
}

}  // namespace tervik
