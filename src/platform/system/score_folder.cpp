// Seeding the score folder: the same steps on every system.
#include "platform/system/score_folder.h"

#include <chrono>
#include <system_error>

namespace tervik {

namespace fs = std::filesystem;

namespace {

std::string text_of(const fs::path& path) {
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

}  // namespace

bool seed_score_table(const fs::path& folder, const fs::path& default_table, std::string& error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) {
        error = "cannot create the folder for the high scores: " + text_of(folder);
        return false;
    }
    const fs::path table = folder / fs::path(k_score_file_name);
    if (fs::exists(fs::symlink_status(table, ec))) return true;
    if (!fs::is_regular_file(default_table, ec)) {
        error = "the default high-score table is missing: " + text_of(default_table);
        return false;
    }
    // Copied beside the target and linked into place, so that a table another start made
    // meanwhile is never overwritten; a rename is the fallback where links are not offered.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const fs::path temp = folder / fs::path(".high.dat." + std::to_string(stamp));
    const bool copied =
        fs::copy_file(default_table, temp, fs::copy_options::overwrite_existing, ec);
    if (copied) {
        // An installed default may be read-only; the player's own copy must take new scores.
        fs::permissions(temp, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add,
                        ec);
        std::error_code link_error;
        fs::create_hard_link(temp, table, link_error);
        if (link_error && !fs::exists(fs::symlink_status(table, ec))) fs::rename(temp, table, ec);
    }
    fs::remove(temp, ec);
    if (!fs::exists(fs::symlink_status(table, ec))) {
        error = "cannot write the high-score table in " + text_of(folder);
        return false;
    }
    return true;
}

}  // namespace tervik
