// Tervik: reads the options, finds the player's score folder, builds the SDL2 platform and runs
// the game on it.
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/game_session.h"
#include "core/shell/main_loop.h"
#include "platform/command_line.h"
#include "platform/language/language.h"
#include "platform/language/messages.h"
#include "platform/language/translating_platform.h"
#include "platform/replay/recording_platform.h"
#include "platform/replay/replay_files.h"
#include "platform/replay/replay_platform.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/system/console_output.h"
#include "platform/system/file_store.h"
#include "platform/system/score_folder.h"
#include "platform/system/score_sync.h"
#include "platform/system/system_language.h"
#include "platform/system/unsaved_files.h"
#include "platform/system/warning_log.h"
#include "platform/verify_platform.h"
#include "platform/world/world_outbox.h"
#include "platform/world/world_sender.h"

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "tervik: %s\n", message.c_str());
    tervik::show_start_failure(message);
    return 1;
}

// The language asked for by --language, else the system's (also when --language names none of
// the game's: that is refused with its own complaint).
tervik::Language player_language(const tervik::CommandLine& line) {
    std::string warning;
    const bool asked = !tervik::language_of_locale(line.language).empty();
    tervik::Language language =
        tervik::load_language(asked ? line.language : tervik::system_language(), &warning);
    if (!warning.empty()) std::fprintf(stderr, "tervik: %s\n", warning.c_str());
    return language;
}

// --replay FILE [--verify]: plays in the folder it was started in, and never in the score folder,
// whose table somebody else's game must not touch. A recording plays the same in every
// language: the rules it replays see only their German texts.
int replay(const tervik::CommandLine& line, const tervik::Language& language) {
    namespace replay = tervik::replay;
    if (line.verify) {
        tervik::use_parent_console();
        return tervik::verify_file(line.replay_file);
    }
    std::string error;
    const auto bytes =
        replay::read_whole_file(line.replay_file, replay::k_max_payload + 4096, error);
    std::optional<replay::Recording> recording;
    if (bytes) recording = replay::decode_file(*bytes, error);
    if (!recording) {
        std::fprintf(stderr, "tervik: %s: %s\n", line.replay_file.c_str(), error.c_str());
        tervik::show_start_failure(line.replay_file + ": " + error);
        return 1;
    }
    replay::Outcome outcome;
    try {
        tervik::SdlPlatform window(nullptr, &language);
        tervik::TranslatingPlatform platform(window, language);
        outcome = replay::play_recording(*recording, platform, replay::Mode::watch);
    } catch (const tervik::QuitRequested&) {
        return 0;
    }
    if (outcome.end == replay::Outcome::End::parted) {
        std::fprintf(stderr, "tervik: %s: %s\n", line.replay_file.c_str(), outcome.message.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    using Action = tervik::CommandLine::Action;
    const std::vector<std::string> args(argv + (argc > 0), argv + argc);
    // The language is known only once the arguments are read; what they say against themselves
    // is said again in it, once every message speaks it.
    const tervik::Language language = player_language(tervik::parse_command_line(args));
    tervik::speak_messages_in(language.catalogue);
    const tervik::CommandLine line = tervik::parse_command_line(args);
    switch (line.action) {
        case Action::help:
            std::fputs(tervik::help_text(language.catalogue).c_str(), stdout);
            return 0;
        case Action::version:
            std::printf("tervik %s\n", TERVIK_VERSION);
            return 0;
        case Action::refused:
            std::fprintf(stderr, "tervik: %s\n%s", line.complaint.c_str(),
                         tervik::usage_line(language.catalogue).c_str());
            return 2;
        case Action::replay:
            if (!line.replay_last) return replay(line, language);
            break;
        case Action::data_dir:
        case Action::world:
        case Action::play:
            break;
    }

    // Without a table to seed from (a build run by hand, a test), the game plays in the folder
    // it was started in.
    const std::string table =
        line.default_table.empty() ? tervik::bundled_default_table() : line.default_table;
    std::string error;
    if (line.action == Action::data_dir) {
        if (table.empty())
            return fail(tervik::say(
                "keine Vorlage der Highscores: bitte das Spiel über seinen Starter aufrufen"));
        const auto folder = tervik::prepare_score_folder(table, error);
        if (!folder) return fail(error);
        std::printf("%s\n", folder->c_str());
        return 0;
    }
    if (!table.empty() && !tervik::enter_score_folder(table, error)) return fail(error);
    if (line.action == Action::world) {
        if (!tervik::world::write_setting(line.world, error)) return fail(error);
        if (line.world == "off") {
            std::printf("tervik: %s\n",
                        tervik::say("es werden keine Spiele an eine Welttabelle gesendet").c_str());
        } else {
            std::printf(
                "tervik: %s\n",
                tervik::say("jedes Spiel, das in die Highscores kommt, geht an %s", {line.world})
                    .c_str());
        }
        return 0;
    }
    if (line.replay_last) {
        if (!tervik::anything_at(line.replay_file))
            return fail(tervik::say("es wurde noch kein Spiel aufgezeichnet"));
        return replay(line, language);
    }

    // A save that fails (a full disk) is shown over the game and tried again at the next save
    // and once more as the game ends.
    tervik::UnsavedFiles unsaved;
    tervik::replay::ReplayKeeper keeper(
        std::string(tervik::replay::k_folder), [] { tervik::score_file_saved(); }, {}, &unsaved);
    keeper.remove_leftovers();
    {
        // Games kept by an earlier version, written again while this one can still play them.
        tervik::VerifyPlatform lender;
        keeper.upgrade_first_format(lender);
    }
    // Only once the player has chosen a server: then each game that enters the table goes into
    // the outbox, and from there to the server in the background.
    std::optional<std::string> world_url = tervik::world::read_setting();
    std::optional<tervik::world::WorldSender> world;
    if (world_url) world.emplace(*world_url);
    auto keep = [&keeper, &world, &world_url](const tervik::replay::FinishedGame& game) {
        // The choice can change while the game runs (the browser page's consent, another
        // `--world`): each game follows the one made when it ended.
        if (auto url = tervik::world::read_setting(); url != world_url) {
            world.reset();
            world_url = std::move(url);
            if (world_url) world.emplace(*world_url);
        }
        bool queued = false;
        if (world) {
            if (const auto name = tervik::world::entered_name(game)) {
                queued = tervik::world::queue(game, *name);
            }
        }
        // The outbox first: the keeper's save then takes it into lasting storage too (which in
        // the browser keeps only what is in the folder when a save is made).
        keeper.keep(game);
        if (queued) world->wake();
    };
    try {
        tervik::SdlPlatform platform(&unsaved, &language);
        // The recorder above the translation: recordings keep the rules' German.
        tervik::TranslatingPlatform translated(platform, language);
        tervik::GameSession session;
        tervik::replay::RecordingPlatform recorder(translated, session, TERVIK_VERSION, keep);
        try {
            tervik::start_up(session, recorder);
            tervik::run_main_loop(session, recorder);
        } catch (const tervik::QuitRequested&) {
            // The window was closed: leave as cleanly as after the quit row.
        }
        recorder.finish();
        if (!unsaved.retry()) {
            for (const std::string& lost : unsaved.message()) {
                platform.warn(tervik::say("vor dem Ende nicht gespeichert: %s",
                                          {language.catalogue.message(lost)}));
            }
        }
    } catch (const tervik::QuitRequested&) {
    }
    return 0;
}
