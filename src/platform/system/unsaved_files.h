// Saves that failed (a full disk, a folder taken away), kept with their content and tried again
// at the next save and when the game ends, so nothing is lost while the game runs, and the
// player can be shown that something is not saved yet.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tervik {

class UnsavedFiles {
public:
    enum class Kind { table, recording };
    // Puts the content on disk; false when it could not. Holds its own copy of the content.
    using Write = std::function<bool()>;

    // Tries the saves kept from earlier, then `write`. When it fails it is kept, in place of an
    // earlier one for the same path, whose content it supersedes. Whether `write` succeeded.
    bool save(const std::string& path, Kind kind, Write write);
    // Tries every kept save once more; true when none is left.
    bool retry();
    bool empty() const { return kept_.empty(); }
    // The lines the player is shown while saves are kept: one per kind, the table's first.
    std::vector<std::string> message() const;

private:
    struct Kept {
        std::string path;
        Kind kind;
        Write write;
    };
    std::vector<Kept> kept_;
};

}  // namespace tervik
