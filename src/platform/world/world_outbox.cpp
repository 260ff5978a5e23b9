// The world table's outbox, in the score folder, and the check of a server's address.
#include "platform/world/world_outbox.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/language/messages.h"
#include "platform/replay/replay_files.h"
#include "platform/system/file_store.h"

namespace tervik::world {

namespace fs = std::filesystem;

namespace {

// An outbox entry is two files with one stem, and the recording is what makes it count. Queueing
// writes the recording last, listing looks for recordings only, and removing deletes the recording
// first, so an entry left half done is a lone name that is never listed. The rest checks a
// server's address and finds the name under which a game entered the table.
constexpr std::string_view k_recording = ".tvr", k_name = ".name";

std::string outbox_path(const std::string& file) {
    return std::string(k_outbox) + "/" + file;
}

}  // namespace

std::optional<std::string> url_problem(std::string_view url) {
    std::string_view rest = url;
    if (rest.starts_with("http://")) {
        rest.remove_prefix(7);
    } else if (rest.starts_with("https://")) {
        rest.remove_prefix(8);
    } else {
        return say("die Adresse des Servers muss mit http:// oder https:// beginnen");
    }
    while (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    if (rest.empty()) return say("die Adresse des Servers nennt keinen Rechner");
    if (rest.find_first_of("/?#@ \t\r\n") != std::string_view::npos) {
        return say("die Adresse des Servers darf nur http(s)://RECHNER[:PORT] sein");
    }
    return std::nullopt;
}

std::optional<std::string> entered_name(const replay::FinishedGame& game) {
    const auto& before = game.start;
    const auto& after = game.end;
    for (std::size_t i = 0; i < after.score_values.size(); ++i) {
        const bool changed = before.score_values[i] != after.score_values[i] ||
                             before.score_names[i] != after.score_names[i];
        // A new row pushes the lower ones down, so they change too. With 900, 500, 300 before and
        // a game of 600, the table becomes 900, 600, 500: rows 1 and 2 differ, and only row 1
        // holds the game's score.
        if (changed && after.score_values[i] == game.header.score) {
            return latin1_to_utf8(after.score_names[i]);
        }
    }
    return std::nullopt;
}

bool queue(const replay::FinishedGame& game, const std::string& name) {
    std::error_code ec;
    fs::create_directories(std::string(k_outbox), ec);
    // A folder that exists already sets no error.
    if (ec) return false;
    const std::string id = replay::kept_name(game.header.started, game.header.score);
    const std::string stem = id.substr(0, id.size() - k_recording.size());
    // The name first: a recording in the outbox always has its name beside it.
    return write_file_safely(outbox_path(stem + std::string(k_name)), name) &&
           write_file_safely(outbox_path(stem + std::string(k_recording)), game.file);
}

std::vector<Pending> pending() {
    std::vector<std::string> stems;
    std::error_code ec;
    // Without an outbox folder `ec` is set at once and the list stays empty; an error midway keeps
    // the stems found so far.
    for (fs::directory_iterator it(std::string(k_outbox), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string file = it->path().filename().string();
        if (file.ends_with(k_recording)) stems.push_back(file.substr(0, file.size() - 4));
    }
    // Named by the moment the game began: in name order is oldest first.
    std::sort(stems.begin(), stems.end());
    std::vector<Pending> out;
    for (const std::string& stem : stems) {
        std::string error;
        const auto name =
            replay::read_whole_file(outbox_path(stem + std::string(k_name)), 256, error);
        const auto bytes = replay::read_whole_file(outbox_path(stem + std::string(k_recording)),
                                                   replay::k_max_payload + 4096, error);
        // A skipped entry stays on disk and is tried again at the next call.
        if (name && bytes) out.push_back(Pending{stem, *name, *bytes});
    }
    return out;
}

void remove(const std::string& id) {
    // Errors are dropped: a recording that could not be deleted is simply listed again.
    std::error_code ec;
    fs::remove(outbox_path(id + std::string(k_recording)), ec);
    fs::remove(outbox_path(id + std::string(k_name)), ec);
}

}  // namespace tervik::world
