// Logging off or shutting down Windows ends the game like the close button, and the name being
// typed is saved first. SDL 2.26 turns neither WM_QUERYENDSESSION nor WM_ENDSESSION into a quit
// event, and a quit event alone comes too late: once every program has answered
// WM_ENDSESSION, Windows may end them, and our answer comes from inside SDL's event pump, before
// the game has seen the quit. So the game asks Windows to wait, with a reason it shows the player,
// and ends by itself a frame later; Windows then goes on.
#include <SDL.h>
#include <SDL_syswm.h>
#include <commctrl.h>
#include <windows.h>

#include "platform/system/quit_signals.h"

namespace tervik {

namespace {

constexpr UINT_PTR k_subclass_id = 1;

void push_quit() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

LRESULT CALLBACK on_window_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                   UINT_PTR, DWORD_PTR) {
    if (message == WM_QUERYENDSESSION) {
        push_quit();
        // A critical end (a failing battery, say) cannot be held up.
        if ((lparam & ENDSESSION_CRITICAL) != 0) return TRUE;
        ::ShutdownBlockReasonCreate(window, L"Tervik speichert den Highscore.");
        return FALSE;
    }
    if (message == WM_ENDSESSION && wparam != 0) push_quit();
    return ::DefSubclassProc(window, message, wparam, lparam);
}

}  // namespace

void install_quit_signals(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WINDOWS) {
        return;
    }
    ::SetWindowSubclass(info.info.win.window, on_window_message, k_subclass_id, 0);
}

}  // namespace tervik
