// Where warnings and errors go besides stderr, for players who never see a terminal.
#pragma once

#include <string>
#include <string_view>

namespace tervik {

// The name of the log beside the score file, where a system keeps one.
inline constexpr std::string_view k_warning_log_name = "tervik.log";

// Adds the warning to the system's log of the game, where it keeps one; nothing elsewhere.
void log_warning(std::string_view message);

// Tells the player why the game cannot start, besides stderr, where a player never sees that:
// a message box on Windows; nothing elsewhere.
void show_start_failure(std::string_view message);

// Why the game could not open its window at all, in words a player of this system can act on:
// on Linux that is mostly X (DISPLAY), which means nothing to a Windows player.
std::string no_window_message(std::string_view reason);

}  // namespace tervik
