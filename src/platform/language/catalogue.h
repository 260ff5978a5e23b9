// The translations of one language, looked up by the German text the game says.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace tervik {

class Catalogue {
public:
    // German: every text stays as it is.
    Catalogue() = default;
    // msgid to msgstr, UTF-8, as parse_po gives them.
    explicit Catalogue(std::map<std::string, std::string> entries);

    bool empty() const { return entries_.empty(); }

    // A message (an error, a warning) in the language, UTF-8. `german` may be UTF-8 or Latin-1.
    // A message made of a fixed text and a name (a path) is found by its pattern: the key
    // "Konnte %s nicht lesen" translates "Konnte dat/x.png nicht lesen"; a key ending in ": "
    // translates any message it begins. Untranslated messages come back as they are, in UTF-8.
    std::string message(std::string_view german) const;

    // A text the game draws, as its font draws it: Latin-1, one byte a character. Only whole
    // texts are looked up; anything else is drawn as it is. A character Latin-1 lacks becomes
    // '?', which a translator sees at once on the screen.
    std::string text(std::string_view german) const;

    // The translation of exactly this text (UTF-8, as the catalogue has it); nothing when the
    // catalogue lacks it.
    const std::string* find(std::string_view german) const;

private:
    std::map<std::string, std::string> entries_;
};

// Latin-1 read as UTF-8 when the bytes are not UTF-8 already.
std::string latin1_as_utf8(std::string_view text);
// UTF-8 as Latin-1; characters beyond it become '?', broken bytes are kept as Latin-1.
std::string utf8_as_latin1(std::string_view text);

}  // namespace tervik
