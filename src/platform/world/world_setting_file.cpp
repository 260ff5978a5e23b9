// Where the player chose a server with --world: world.txt beside their table.
#include <filesystem>
#include <system_error>

#include "platform/language/messages.h"
#include "platform/replay/replay_files.h"
#include "platform/system/file_store.h"
#include "platform/world/world_outbox.h"

namespace tervik::world {

namespace fs = std::filesystem;

// The setting is one line of text, checked by url_problem when written and again when read, so a
// file edited into a bad address counts as no server set.
std::optional<std::string> read_setting() {
    const auto text = read_file_lines(std::string(k_setting_file), 1);
    if (!text) return std::nullopt;
    std::string url = *text;
    while (!url.empty() && (url.back() == '\n' || url.back() == '\r')) url.pop_back();
    while (!url.empty() && url.back() == '/') url.pop_back();
    if (url_problem(url)) return std::nullopt;
    return url;
}

bool write_setting(std::string_view url_or_off, std::string& error) {
    if (url_or_off == "off") {
        std::error_code ec;
        // Removing a file that is not there is no error, so "off" also succeeds when no server was
        // set.
        fs::remove(std::string(k_setting_file), ec);
        if (ec) error = std::string(k_setting_file) + ": " + ec.message();
        return !ec;
    }
    if (const auto problem = url_problem(url_or_off)) {
        error = *problem;
        return false;
    }
    if (!write_file_safely(std::string(k_setting_file), std::string(url_or_off) + "\n")) {
        error = say("Konnte %s nicht schreiben", {k_setting_file});
        return false;
    }
    return true;
}

}  // namespace tervik::world
