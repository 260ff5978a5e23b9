// Looking German texts up in a language's catalogue, and the two encodings they meet: the
// catalogues' UTF-8 and the font's Latin-1.
#include "platform/language/catalogue.h"

#include <optional>
#include <utility>

#include "platform/latin1_text.h"

namespace tervik {

namespace {

// The code point at text[at] and its length; nothing when the bytes there are no UTF-8.
std::optional<std::pair<char32_t, std::size_t>> decode(std::string_view text, std::size_t at) {
    const auto b0 = static_cast<unsigned char>(text[at]);
    if (b0 < 0x80) return std::make_pair(char32_t{b0}, std::size_t{1});
    std::size_t length = 0;
    char32_t code = 0;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        code = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        code = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4;
        code = b0 & 0x07;
    } else {
        return std::nullopt;
    }
    if (at + length > text.size()) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(text[at + i]);
        if ((b & 0xC0) != 0x80) return std::nullopt;
        code = (code << 6) | (b & 0x3F);
    }
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return std::nullopt;
    }
    return std::make_pair(code, length);
}

bool is_utf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto c = decode(text, at);
        if (!c) return false;
        at += c->second;
    }
    return true;
}

bool ends_with(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

std::string latin1_as_utf8(std::string_view text) {
    return is_utf8(text) ? std::string(text) : latin1_to_utf8(text);
}

std::string utf8_as_latin1(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const auto c = decode(text, at);
        if (!c) {
            out += text[at++];
            continue;
        }
        out += c->first <= 0xFF ? static_cast<char>(c->first) : '?';
        at += c->second;
    }
    return out;
}

Catalogue::Catalogue(std::map<std::string, std::string> entries) : entries_(std::move(entries)) {}

std::string Catalogue::message(std::string_view german) const {
    const std::string key = latin1_as_utf8(german);
    if (entries_.empty()) return key;
    const auto exact = entries_.find(key);
    if (exact != entries_.end()) return exact->second;
    // Patterns are few; a message is looked up rarely (it ends the game or is shown once).
    for (const auto& [id, translation] : entries_) {
        const std::size_t hole = id.find("%s");
        if (hole != std::string::npos) {
            const std::string_view before = std::string_view(id).substr(0, hole);
            const std::string_view after = std::string_view(id).substr(hole + 2);
            if (key.size() >= before.size() + after.size() &&
                key.compare(0, before.size(), before) == 0 && ends_with(key, after)) {
                const std::string name =
                    key.substr(before.size(), key.size() - before.size() - after.size());
                std::string out = translation;
                const std::size_t at = out.find("%s");
                if (at != std::string::npos) out.replace(at, 2, name);
                return out;
            }
        } else if (ends_with(id, ": ") && key.compare(0, id.size(), id) == 0) {
            return translation + key.substr(id.size());
        }
    }
    return key;
}

std::string Catalogue::text(std::string_view german) const {
    if (entries_.empty()) return std::string(german);
    // Only whole texts: what the game draws besides its own texts (names, numbers) is the
    // player's, and must never be taken for a pattern.
    const auto exact = entries_.find(latin1_as_utf8(german));
    return exact == entries_.end() ? std::string(german) : utf8_as_latin1(exact->second);
}

const std::string* Catalogue::find(std::string_view german) const {
    const auto at = entries_.find(std::string(german));
    return at == entries_.end() ? nullptr : &at->second;
}

}  // namespace tervik
