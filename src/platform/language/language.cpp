// Finding the player's language from locale names, and the paths of a language's files.
#include "platform/language/language.h"

#include <algorithm>
#include <cctype>

namespace tervik {

// Turns a locale name or a list of preferences into one of the codes in k_languages, and a code
// into file paths. language_from_locale picks the variable that decides, and first_known_language
// tries each item of a list with language_of_locale. That last one answers an unknown language
// with an empty view, which the other two turn into k_own_language. The views returned point at
// constants, so they outlive the argument.
std::string_view language_of_locale(std::string_view locale) {
    // The language part ends at the territory, the codeset or the modifier.
    const std::size_t end = locale.find_first_of("_-.@");
    std::string code(locale.substr(0, end));
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (std::string_view known : k_languages) {
        if (code == known) return known;
    }
    return {};
}

std::string_view first_known_language(std::string_view preferences, char separator) {
    while (!preferences.empty()) {
        const std::size_t end = preferences.find(separator);
        const std::string_view one = preferences.substr(0, end);
        const std::string_view known = language_of_locale(one);
        if (!known.empty()) return known;
        if (end == std::string_view::npos) break;
        // A separator was found, so end + 1 is at most the size. Empty or unknown items are passed
        // over: "nl::fr" gives "fr".
        preferences.remove_prefix(end + 1);
    }
    return k_own_language;
}

std::string_view language_from_locale(const LocaleVariables& vars) {
    std::string_view locale = vars.lc_all;
    if (locale.empty()) locale = vars.lc_messages;
    if (locale.empty()) locale = vars.lang;
    // gettext leaves programs untranslated in the C locale, whatever LANGUAGE asks for.
    const std::string_view base = locale.substr(0, locale.find('.'));
    // C.UTF-8 has been cut to C by now and counts as the C locale too.
    if (base.empty() || base == "C" || base == "POSIX") return k_own_language;
    // A LANGUAGE list decides alone: "nl" with LANG set to fr_FR gives German, not French.
    if (!vars.language.empty()) return first_known_language(vars.language, ':');
    const std::string_view known = language_of_locale(locale);
    return known.empty() ? k_own_language : known;
}

std::string language_variant_path(std::string_view language, std::string_view path) {
    if (language == k_own_language || language.empty()) return std::string(path);
    constexpr std::string_view folder = "dat/";
    if (path.substr(0, folder.size()) != folder) return std::string(path);
    return "dat/lang/" + std::string(language) + "/" + std::string(path.substr(folder.size()));
}

std::string catalogue_path(std::string_view language) {
    return "po/" + std::string(language) + ".po";
}

}  // namespace tervik
