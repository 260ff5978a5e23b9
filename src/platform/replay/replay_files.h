// Where recordings are kept: the last game always, and each game that entered the high-score
// table for as long as it stays there.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/replay/recording_platform.h"
#include "platform/system/unsaved_files.h"

namespace tervik::replay {

inline constexpr std::string_view k_folder = "replays";
inline constexpr std::string_view k_last_name = "last.tvr";

// "2026-12-16_21-04-09_12340.tvr": the local time the game began and its score, so a player can
// tell the files apart and they sort by date.
std::string kept_name(std::int64_t started, std::int32_t score);
// The score of a file named by kept_name; nothing for any other name (a player's own files).
std::optional<std::int32_t> kept_score(std::string_view name);

// Reads a whole file of at most `limit` bytes; nothing when it cannot, with the reason.
std::optional<std::string> read_whole_file(const std::string& path, std::size_t limit,
                                           std::string& error);

class ReplayKeeper {
public:
    // `folder` lies in the score folder; `after_write` hands the files on where the score folder
    // lives outside the file system.
    // `say` gets the one line a failure is worth (by default on stderr). With `unsaved`, a
    // recording that cannot be written is kept there and tried again with the other saves.
    explicit ReplayKeeper(std::string folder = std::string(k_folder),
                          std::function<void()> after_write = {},
                          std::function<void(const std::string&)> say = {},
                          UnsavedFiles* unsaved = nullptr);
    // Removes what writes killed half-way left in the folder: called once, at start-up.
    void remove_leftovers() const;
    // Never throws: a recording that cannot be written is said once on stderr, and is lost
    // unless it is kept to be tried again.
    void keep(const FinishedGame& game);
    // Writes the kept games (the last one and the table's) that are still in the first format
    // again in the current one, under the same names, while this build can still play them as
    // they were made; a later build that draws differently could not. One that does not play
    // here, or cannot be written, stays as it is. `inner` lends the built-in resources.
    void upgrade_first_format(Platform& inner);

private:
    bool write(const std::string& name, const std::string& bytes, std::function<void()> after = {});
    void prune(const std::array<std::int32_t, 10>& table_values);
    void complain(const std::string& what);
    std::string folder_;
    std::function<void()> after_write_;
    std::function<void(const std::string&)> say_;
    UnsavedFiles* unsaved_;
    bool complained_ = false;
};

}  // namespace tervik::replay
