// The file stores' logic that is the same on every system; the calls into each system live in
// file_store_SYSTEM.cpp.
#include "platform/system/file_store.h"

#include <algorithm>
#include <cstdint>

#include "core/line_io.h"
#include "platform/system/file_store_shared.h"

namespace tervik {

namespace {

template <typename Char>
bool is_save_temp_name_of(std::basic_string_view<Char> name) {
    // The exact length, 13 + 6 = 19, is checked first: std::equal is given no end for name and
    // would read past a shorter one.
    if (name.size() != k_save_temp_prefix.size() + 6) return false;
    // Tested before narrowing to char: the wide character 0x0141 would otherwise turn into 0x41,
    // the letter A. A negative char converts to a huge number and is refused too.
    const auto ascii = [](Char c) { return static_cast<std::uint32_t>(c) < 0x80; };
    const auto prefix_matches =
        std::equal(k_save_temp_prefix.begin(), k_save_temp_prefix.end(), name.begin(),
                   [&](char want, Char c) { return ascii(c) && static_cast<char>(c) == want; });
    return prefix_matches &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(k_save_temp_prefix.size()),
                       name.end(), [&](Char c) {
                           return ascii(c) && k_save_temp_letters.find(static_cast<char>(c)) !=
                                                  std::string_view::npos;
                       });
}

}  // namespace

bool is_save_temp_name(std::string_view name) {
    return is_save_temp_name_of(name);
}

bool is_save_temp_name(std::wstring_view name) {
    return is_save_temp_name_of(name);
}

std::optional<std::string> read_lines(const ReadSome& read, std::size_t max_lines) {
    std::string content;
    char buffer[4096];
    std::size_t lines_wanted = max_lines;
    while (lines_wanted > 0 && content.size() < k_max_read_bytes) {
        // The last read asks only for the room left under the limit, so content never grows past
        // k_max_read_bytes.
        const std::optional<std::size_t> n =
            read(buffer, std::min(sizeof buffer, k_max_read_bytes - content.size()));
        // A failed read throws away what was gathered so far; a read of 0 bytes is the end of the
        // input and keeps it.
        if (!n) return std::nullopt;
        if (*n == 0) break;
        const std::string_view chunk(buffer, *n);
        content.append(chunk.substr(0, end_of_lines(chunk, lines_wanted)));
    }
    return content;
}

// write_in_place runs only for not_possible. After failed it is not tried, so an error while
// making the new file never leads to writing over the old one.
bool save_succeeded(Replaced replaced, const std::function<bool()>& write_in_place) {
    switch (replaced) {
        case Replaced::done:
            return true;
        case Replaced::failed:
            return false;
        case Replaced::not_possible:
            break;
    }
    // In place: a kill cannot tear a write this small, though a power loss in the middle could.
    return write_in_place();
}

std::optional<std::string> read_score_file(const std::string& path, std::size_t max_lines) {
    // The count is dropped: the read goes ahead whatever the clean-up removed.
    remove_leftover_save_files(path);
    return read_file_lines(path, max_lines);
}

}  // namespace tervik
