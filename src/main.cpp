// Tervik: reads the options, finds the player's score folder, builds the SDL2 platform and runs
// the game on it.
#include <cstdio>
#include <string>
#include <vector>

#include "core/game_session.h"
#include "core/shell/main_loop.h"
#include "platform/command_line.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/system/score_folder.h"

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "tervik: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    using Action = tervik::CommandLine::Action;
    const tervik::CommandLine line =
        tervik::parse_command_line(std::vector<std::string>(argv + (argc > 0), argv + argc));
    switch (line.action) {
        case Action::help:
            std::fputs(tervik::help_text().c_str(), stdout);
            return 0;
        case Action::version:
            std::printf("tervik %s\n", TERVIK_VERSION);
            return 0;
        case Action::refused:
            std::fprintf(stderr, "tervik: %s\n%s", line.complaint.c_str(),
                         tervik::usage_line().c_str());
            return 2;
        case Action::data_dir:
        case Action::play:
            break;
    }

    // Without a table to seed from (a build run by hand, a test), the game plays in the folder
    // it was started in.
    const std::string table =
        line.default_table.empty() ? tervik::bundled_default_table() : line.default_table;
    std::string error;
    if (line.action == Action::data_dir) {
        if (table.empty()) return fail("no default table: start the game through its launcher");
        const auto folder = tervik::prepare_score_folder(table, error);
        if (!folder) return fail(error);
        std::printf("%s\n", folder->c_str());
        return 0;
    }
    if (!table.empty() && !tervik::enter_score_folder(table, error)) return fail(error);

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
