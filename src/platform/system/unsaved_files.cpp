// Keeping failed saves and trying them again.
#include "platform/system/unsaved_files.h"

#include <algorithm>
#include <utility>

#include "platform/language/translatable.h"

namespace tervik {

bool UnsavedFiles::save(const std::string& path, Kind kind, Write write) {
    std::erase_if(kept_, [&](const Kept& k) { return k.path == path; });
    retry();
    if (write()) return true;
    kept_.push_back(Kept{path, kind, std::move(write)});
    return false;
}

bool UnsavedFiles::retry() {
    // In the order they were first tried: a recording named after the table's score follows it.
    std::erase_if(kept_, [](const Kept& k) { return k.write(); });
    return kept_.empty();
}

std::vector<std::string> UnsavedFiles::message() const {
    const auto any = [&](Kind kind) {
        return std::any_of(kept_.begin(), kept_.end(),
                           [&](const Kept& k) { return k.kind == kind; });
    };
    std::vector<std::string> lines;
    // In German, like every text of the game: the platform shows them in the player's language.
    if (any(Kind::table))
        lines.emplace_back(translatable("Highscore konnte nicht gespeichert werden"));
    if (any(Kind::recording)) {
        lines.emplace_back(translatable("Aufzeichnung konnte nicht gespeichert werden"));
    }
    return lines;
}

}  // namespace tervik
