// Reading gettext PO catalogues: the translators' own files, used as they stand by the game and
// by the asset tool that letters the pictures from them.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tervik {

// The translated entries of a PO file, msgid to msgstr, both UTF-8 as the file holds them. The
// header, fuzzy entries and entries without a translation are left out: the German original is
// shown for them. Nothing when the file is not a PO file (an unterminated string, a msgstr
// without its msgid, an unknown escape).
std::optional<std::map<std::string, std::string>> parse_po(std::string_view text);

}  // namespace tervik
