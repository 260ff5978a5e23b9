// Tervik: builds the SDL2 platform and runs the game on it.
#include <cstdio>

#include "core/game_session.h"
#include "core/shell/main_loop.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/system/score_folder.h"

int main() {
    try {
        tervik::enter_score_folder();
        tervik::SdlPlatform platform;
        tervik::GameSession session;
        tervik::start_up(session, platform);
        tervik::run_main_loop(session, platform);
    } catch (const tervik::QuitRequested&) {
        // The window was closed: leave as cleanly as after the quit row.
    }
    return 0;
}
