// UTF-8 where the game meets it: the text SDL says was typed, and the texts a message box shows.
// The game's own texts are Latin-1, one byte a character.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tervik {

struct Utf8Char {
    char32_t code = 0;
    std::size_t length = 0;  // in bytes
};

// The character whose first byte is text[at]: nothing when the bytes there are no well-formed
// UTF-8 (a stray continuation byte, a longer form than the character needs, a surrogate, more
// than U+10FFFF, or cut short).
std::optional<Utf8Char> decode_utf8_char(std::string_view text, std::size_t at);

bool is_valid_utf8(std::string_view text);

// The characters of `text`; a byte that starts no well-formed character is left out, and what
// follows it is read on.
std::vector<char32_t> utf8_code_points(std::string_view text);

// `text` as UTF-8: unchanged when it already is valid UTF-8, otherwise read as Latin-1.
std::string as_utf8(std::string_view text);

}  // namespace tervik
