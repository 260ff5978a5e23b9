// The player's side of the world table: which server they chose (kept beside their table, in the
// score folder), and the games that entered their table waiting to be sent there. A game is
// written here before anything is sent, so one that cannot be sent now is sent at a later start.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/latin1_text.h"
#include "platform/replay/recording_platform.h"

namespace tervik::world {

// Both relative to the score folder, where the game runs.
inline constexpr std::string_view k_setting_file = "world.txt";
inline constexpr std::string_view k_outbox = "world-outbox";

// Why `url` cannot be a server (nothing when it can): http:// or https://, a host, no more.
std::optional<std::string> url_problem(std::string_view url);
// The server the player set; nothing when none is set (then nothing is ever sent). On the desktop
// `world.txt`, in the browser the page's choice (world_setting_*.cpp).
std::optional<std::string> read_setting();
// Sets the server, or with "off" forgets it. False, with the reason, when it cannot.
bool write_setting(std::string_view url_or_off, std::string& error);

// The name the player typed for `game`, when it entered their table; nothing when it did not.
std::optional<std::string> entered_name(const replay::FinishedGame& game);
// Writes the game into the outbox; false when it could not be written.
bool queue(const replay::FinishedGame& game, const std::string& name);

struct Pending {
    std::string id;     // the outbox entry, for remove()
    std::string name;   // UTF-8
    std::string bytes;  // the recording
};
// What waits in the outbox, oldest first; entries that cannot be read are skipped.
std::vector<Pending> pending();
void remove(const std::string& id);

}  // namespace tervik::world
