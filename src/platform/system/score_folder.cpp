// Preparing the score folder, the same on every system; finding it is each system's part.
#include "platform/system/score_folder.h"

#include "platform/language/messages.h"
#include "platform/system/file_store.h"

namespace tervik {

namespace {

// The table the game ships is a few hundred bytes; anything near this size is not one.
constexpr std::size_t k_all_lines = std::size_t{1} << 20;

}  // namespace

std::optional<std::string> prepare_score_folder(const std::string& default_table,
                                                std::string& error) {
    std::optional<std::string> folder = find_score_folder(error);
    if (!folder || !make_writable_folder(*folder, error)) return std::nullopt;
    const std::string table = *folder + "/high.dat";
    // Whatever is there (even a link to nowhere) is the player's business, never replaced.
    if (!anything_at(table)) {
        const std::optional<std::string> bytes = read_file_lines(default_table, k_all_lines);
        if (!bytes) {
            error = say("die Vorlage der Highscores fehlt: %s", {default_table});
            return std::nullopt;
        }
        if (!create_file_exclusively(table, *bytes)) {
            error = say("Konnte die Highscores in %s nicht anlegen", {*folder});
            return std::nullopt;
        }
    }
    return folder;
}

bool enter_score_folder(const std::string& default_table, std::string& error) {
    const std::optional<std::string> folder = prepare_score_folder(default_table, error);
    if (!folder) return false;
    if (!enter_folder(*folder)) {
        error = say("Konnte nicht in %s wechseln", {*folder});
        return false;
    }
    return true;
}

}  // namespace tervik
