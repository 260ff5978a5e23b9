// What the systems' file stores share, for their sources only: the game calls file_store.h.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tervik {

// The six characters that follow k_save_temp_prefix in a temporary file's name.
inline constexpr std::string_view k_save_temp_letters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// Exactly the names saves give their temporary files: the prefix and six of the letters. Nothing
// else in the folder is ever taken for a leftover.
bool is_save_temp_name(std::string_view name);
bool is_save_temp_name(std::wstring_view name);

// Reads into `buffer` at most `size` bytes: how many it read, 0 at the end, nothing on failure.
using ReadSome = std::function<std::optional<std::size_t>(char* buffer, std::size_t size)>;

// The bytes `read` gives up to the end of the `max_lines`-th line and at most k_max_read_bytes;
// nothing when a read fails.
std::optional<std::string> read_lines(const ReadSome& read, std::size_t max_lines);

// How replacing a file by a new one went. `not_possible`: not here (the folder is not ours to
// write, or the file's owner could not be kept), though writing the file in place may be.
enum class Replaced { done, failed, not_possible };

// Whether a save ended with the new content on disk: the replacement's outcome, or where that was
// not possible, that of `write_in_place`.
bool save_succeeded(Replaced replaced, const std::function<bool()>& write_in_place);

}  // namespace tervik
