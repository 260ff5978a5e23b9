// Tervik: builds the SDL2 platform and runs the game on it.
#include <SDL.h>

#include <cstdio>
#include <string>

#include "core/game_session.h"
#include "core/shell/main_loop.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/system/score_folder.h"

// With arguments: on Windows SDL's own entry point calls this one, and expects this form.
int main(int, char**) {
    std::string error;
    if (!tervik::enter_score_folder(error)) {
        std::fprintf(stderr, "tervik: %s\n", error.c_str());
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Tervik", error.c_str(), nullptr);
        return 1;
    }
    try {
        tervik::SdlPlatform platform;
        tervik::GameSession session;
        tervik::start_up(session, platform);
        tervik::run_main_loop(session, platform);
    } catch (const tervik::QuitRequested&) {
        // The window was closed: leave as cleanly as after the quit row.
    }
    return 0;
}
