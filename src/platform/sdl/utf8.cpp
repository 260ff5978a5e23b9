// Decoding and checking UTF-8, and turning Latin-1 into it.
#include "platform/sdl/utf8.h"

#include "platform/latin1_text.h"

namespace tervik {

std::optional<Utf8Char> decode_utf8_char(std::string_view text, std::size_t at) {
    if (at >= text.size()) return std::nullopt;
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return Utf8Char{lead, 1};
    std::size_t length = 0;
    char32_t code = 0;
    char32_t smallest = 0;  // below this the character had a shorter form
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1Fu;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0Fu;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07u;
        smallest = 0x10000;
    } else {
        return std::nullopt;
    }
    // Checked before the loop so that text[at + k] stays inside the text; at < size() holds here,
    // so the subtraction cannot wrap.
    if (text.size() - at < length) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 =
        // 0xE9.
        code = (code << 6) | (next & 0x3Fu);
    }
    // Only the finished code shows these faults: C0 AF has the right bit patterns but yields 0x2F,
    // below 0x80, and ED A0 80 yields the surrogate 0xD800.
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return std::nullopt;
    }
    return Utf8Char{code, length};
}

bool is_valid_utf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::optional<Utf8Char> c = decode_utf8_char(text, at);
        if (!c) return false;
        at += c->length;
    }
    return true;
}

std::vector<char32_t> utf8_code_points(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t at = 0; at < text.size();) {
        const std::optional<Utf8Char> c = decode_utf8_char(text, at);
        if (c) out.push_back(c->code);
        // After a failure one byte is skipped, not a whole sequence: in E2 82 41 the first two
        // bytes are dropped and 41 still comes out as A.
        at += c ? c->length : 1;
    }
    return out;
}

std::string as_utf8(std::string_view text) {
    // One malformed byte sends the whole text through Latin-1, its well-formed sequences included.
    return is_valid_utf8(text) ? std::string(text) : latin1_to_utf8(text);
}

}  // namespace tervik
