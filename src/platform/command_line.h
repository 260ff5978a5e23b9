// What the program is asked to do by its arguments, before any window opens.
#pragma once

#include <string>
#include <vector>

#include "platform/language/catalogue.h"

namespace tervik {

struct CommandLine {
    enum class Action { play, help, version, data_dir, replay, world, refused };
    Action action = Action::play;
    // The default table a launcher names (--default-table PATH): the game then plays in the
    // player's own score folder, seeded from it. Empty: wherever the system puts it.
    std::string default_table;
    // --language CODE: the game's language for this run, whatever the system asks for. Empty:
    // the system's.
    std::string language;
    // For `replay`: the recording to play, and whether only to check it, without a window.
    std::string replay_file;
    bool verify = false;
    // --replay-last: the last game's recording, in the score folder (what menu entries start).
    bool replay_last = false;
    // For `world`: the world table's server to send games to, or "off".
    std::string world;
    // For `refused`: the message that says why.
    std::string complaint;
};

// The arguments after the program's name: an optional `--default-table PATH` (the launcher's)
// and an optional `--language CODE` first, in either order, then at most one of --help, --version,
// --data-dir, --replay-last, FILE (watched as with --replay), --replay FILE [--verify], or
// --world URL|off.
CommandLine parse_command_line(const std::vector<std::string>& args);

// The one-line usage, and the whole --help text, in the language of the catalogue (German
// without one).
std::string usage_line(const Catalogue& language = Catalogue());
std::string help_text(const Catalogue& language = Catalogue());

}  // namespace tervik
