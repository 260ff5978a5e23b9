// The game's texts and names are Latin-1, one byte a character; what meets the rest of the world
// (a message box, a catalogue, a server) is UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace tervik {

inline std::string latin1_to_utf8(std::string_view latin1) {
    std::string out;
    out.reserve(latin1.size() * 2);
    for (const char ch : latin1) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace tervik
