// The player's own folder for the high scores, made ready before the rules start. The rules read
// and write high.dat in their working folder; this makes that folder the player's.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tervik {

inline constexpr std::string_view k_score_file_name = "high.dat";

// Makes `folder` if needed and puts a copy of `default_table` there as high.dat, unless a table
// is there already: a player's table is never replaced, not even by two starts at the same
// moment. False, with the reason in `error`, when the folder or the table cannot be made.
// The same on every system (score_folder.cpp).
bool seed_score_table(const std::filesystem::path& folder,
                      const std::filesystem::path& default_table, std::string& error);

// Finds this system's folder for the player's scores, seeds it and makes it the working folder.
// False, with the reason in `error`, when there is none to be had. Where a launcher has already
// done this (Linux), the working folder is left as it is.
bool enter_score_folder(std::string& error);

}  // namespace tervik
