// Reading and safely rewriting the score file, kept apart from SDL so it can be tested on its own.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tervik {

// Saves write their new content to a temporary file of this name (plus six letters or digits)
// beside the score file.
inline constexpr std::string_view k_save_temp_prefix = ".tervik-save-";

// The most a read takes in: a table the game writes is a few hundred bytes, and a huge file must
// not eat the memory. Lines past this read as cut short.
inline constexpr std::size_t k_max_read_bytes = std::size_t{1} << 20;

// The bytes of the regular file at `path` (symbolic links followed) up to the end of its
// `max_lines`-th line, a line ending at a line feed or a zero byte; all of it when it is shorter.
// Never waits on a FIFO or a device. Nothing when the path is no readable regular file or a read
// fails.
std::optional<std::string> read_file_lines(const std::string& path, std::size_t max_lines);

// Replaces the leading bytes of an existing regular file with `bytes`, keeping whatever of the
// old file lies beyond them. The new content goes to a temporary file that is renamed over the
// old one, so a crash leaves either the old file or the new one, never a mix. Where that cannot
// be done (the folder is not ours to write, or the new file could not keep the old one's owner,
// as with a score file shared by several players) the file is written in place instead. False,
// with the old file untouched, when the file does not exist, is no regular file, or this user may
// not write it.
bool overwrite_file_start_safely(const std::string& path, std::string_view bytes);

// Makes the file at `path` hold exactly `bytes`, creating it or replacing it whole, the way the
// score file is saved: a crash leaves the old file or the new one, never a mix, and what is
// written is on the disk before this returns. False, with any old file untouched, when it could
// not be written (a full disk, a folder that is not ours).
bool write_file_safely(const std::string& path, std::string_view bytes);

// Removes what saves killed half-way left beside the file at `path`: regular files of our own
// temporary name that no running save holds. Returns how many were removed.
std::size_t remove_leftover_save_files(const std::string& path);

// Whether anything at all is at `path`: a file, a folder, a device, or a symbolic link, even
// one that leads nowhere.
bool anything_at(const std::string& path);

// Creates the file at `path` holding `bytes`, whole or not at all, and never replaces a file
// that is there: a second start at the same moment, or a table the player already has, wins.
// True when the file exists afterwards, made by this call or not.
bool create_file_exclusively(const std::string& path, std::string_view bytes);

// What the game does at start-up: tidies up after interrupted saves, then reads the file.
std::optional<std::string> read_score_file(const std::string& path, std::size_t max_lines);

}  // namespace tervik
