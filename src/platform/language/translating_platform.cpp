// Translating what the rules draw and say, and serving the language's files.
#include "platform/language/translating_platform.h"

#include <cstdlib>

#include "platform/language/language.h"
#include "platform/language/messages.h"
#include "platform/language/po_file.h"
#include "resources/resources.h"

namespace tervik {

// Each early return hands back the default German Language; code and catalogue are replaced
// together, only after the entries have parsed, so texts and resource files can't end up in
// different languages.
Language load_language(std::string_view code, std::string* warning) {
    Language language;
    const std::string_view known = language_of_locale(code);
    if (known.empty()) {
        if (warning) *warning = say("keine Sprache des Spiels: %s", {code});
        return language;
    }
    // German is the source text and needs no catalogue, so this returns without a lookup and
    // leaves `warning` untouched.
    if (known == k_own_language) return language;
    const auto po = resources::find(catalogue_path(known));
    // A catalogue that isn't found and one that doesn't parse both leave `entries` empty, and so
    // share one warning.
    auto entries = po ? parse_po(*po) : std::nullopt;
    if (!entries) {
        if (warning) *warning = say("Konnte den Katalog %s nicht lesen", {catalogue_path(known)});
        return language;
    }
    language.code = std::string(known);
    language.catalogue = Catalogue(std::move(*entries));
    return language;
}

void TranslatingPlatform::draw_text(std::int32_t x, std::int32_t y, std::string_view text) {
    inner_.draw_text(x, y, language_.catalogue.text(text));
}

std::optional<std::string_view> TranslatingPlatform::open_resource(std::string_view path) {
    const std::string variant = language_variant_path(language_.code, path);
    // An unchanged path is asked for once, below; a variant that isn't found falls back to the
    // original.
    if (variant != path) {
        if (auto bytes = inner_.open_resource(variant)) return bytes;
    }
    return inner_.open_resource(path);
}

void TranslatingPlatform::fatal(std::string_view message) {
    inner_.fatal(language_.catalogue.message(message));
    // Keeps the [[noreturn]] promise should the inner call come back.
    std::abort();
}

void TranslatingPlatform::warn(std::string_view message) {
    inner_.warn(language_.catalogue.message(message));
}

}  // namespace tervik
