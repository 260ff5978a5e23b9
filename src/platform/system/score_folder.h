// The player's own folder for the high scores, found and prepared once, before the rules start.
// The rules keep their simple contract: `high.dat` in the working folder.
#pragma once

#include <optional>
#include <string>

namespace tervik {

// Each system's part.
//
// The folder this player's scores belong in (UTF-8): nothing, with the reason in `error` (a
// sentence for the player), when the system names none.
std::optional<std::string> find_score_folder(std::string& error);
// The default table the program finds by itself, when nobody names one: empty where a launcher
// names it.
std::string bundled_default_table();
// Makes `folder` and its parents; false, with the reason in `error`, when it cannot be made or
// this user may not write in it.
bool make_writable_folder(const std::string& folder, std::string& error);
// Makes `folder` the working folder.
bool enter_folder(const std::string& folder);
// The lines of --help that say where the scores are kept, in the words of this system.
std::string score_folder_for_help();

// The same on every system.
//
// Finds the player's folder, makes it, and puts a copy of the table at `default_table` in it
// unless it holds a table already (an existing table is never replaced). The folder, or
// nothing with the reason in `error`.
std::optional<std::string> prepare_score_folder(const std::string& default_table,
                                                std::string& error);
// prepare_score_folder, then makes the folder the working folder. False with the reason.
bool enter_score_folder(const std::string& default_table, std::string& error);

}  // namespace tervik
