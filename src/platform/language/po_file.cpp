// A PO reader for the subset gettext's tools write: comments, msgctxt-free msgid/msgstr pairs,
// strings continued on following lines, and C escapes.
#include "platform/language/po_file.h"

#include <cstddef>
#include <vector>

namespace tervik {

namespace {

// Reads a catalogue line by line into a map from msgid to msgstr, and gives up on the whole text
// at the first line it cannot read. parse_po sorts each trimmed line by its prefix and has unquote
// resolve the quoted part, which is appended to the string that field names. finish stores the
// entry once its msgstr is over: at an empty line, a comment, the next msgid or the end of the
// text. An empty map is therefore a valid result, distinct from nullopt.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// The contents of one quoted string ("..."), its escapes resolved.
std::optional<std::string> unquote(std::string_view s) {
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') return std::nullopt;
    std::string out;
    for (std::size_t i = 1; i + 1 < s.size(); ++i) {
        char c = s[i];
        if (c == '"') return std::nullopt;  // a quote inside must be escaped
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i + 2 >= s.size()) return std::nullopt;  // the backslash escapes the closing quote
        // Stepping i here consumes the escaped character, so two backslashes and an n give a
        // backslash and an n, not a line break.
        switch (s[++i]) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                return std::nullopt;
        }
    }
    return out;
}

bool starts_with(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::optional<std::map<std::string, std::string>> parse_po(std::string_view text) {
    std::map<std::string, std::string> entries;
    enum class Field { none, msgid, msgstr };
    Field field = Field::none;
    std::string msgid, msgstr;
    // The fuzzy flag stands in a comment ahead of its msgid, so it waits in pending_fuzzy until
    // that msgid takes it over.
    bool have_msgid = false, fuzzy = false, pending_fuzzy = false;

    const auto finish = [&] {
        // The header has an empty msgid and an untranslated text an empty msgstr. Both are left
        // out, so a lookup falls back to the German. A repeated msgid keeps its last translation.
        if (have_msgid && !msgid.empty() && !msgstr.empty() && !fuzzy) {
            entries[msgid] = msgstr;
        }
        have_msgid = false;
        msgid.clear();
        msgstr.clear();
        field = Field::none;
    };

    std::size_t at = 0;
    // After a last line without a newline, at becomes size + 1 and ends the loop.
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = trim(text.substr(at, end - at));
        at = end + 1;
        if (line.empty()) {
            // Between a msgid and its msgstr an empty line is merely skipped.
            if (field == Field::msgstr) finish();
            continue;
        }
        if (line.front() == '#') {
            if (field == Field::msgstr) finish();
            if (starts_with(line, "#,") && line.find("fuzzy") != std::string_view::npos) {
                pending_fuzzy = true;
            }
            continue;
        }
        std::string_view rest;
        if (starts_with(line, "msgid ")) {
            if (field == Field::msgstr) finish();
            if (field == Field::msgid) return std::nullopt;  // two msgids in a row
            field = Field::msgid;
            have_msgid = true;
            fuzzy = pending_fuzzy;
            pending_fuzzy = false;
            rest = line.substr(6);
        } else if (starts_with(line, "msgstr ")) {
            if (field != Field::msgid) return std::nullopt;
            field = Field::msgstr;
            rest = line.substr(7);
        } else if (line.front() == '"') {
            // Once an empty line or a comment has closed the entry, a further string has nothing
            // to join.
            if (field == Field::none) return std::nullopt;
            rest = line;
        } else {
            return std::nullopt;  // plural forms and contexts: the game uses none
        }
        const std::optional<std::string> value = unquote(trim(rest));
        if (!value) return std::nullopt;
        (field == Field::msgid ? msgid : msgstr) += *value;
    }
    if (field == Field::msgid) return std::nullopt;  // a msgid without its msgstr
    // Stores an entry that runs to the end of the text; if it is already closed, have_msgid is
    // false and nothing is added.
    finish();
    return entries;
}

}  // namespace tervik
