// Which of the game's languages the player reads, and where that language's variant of an
// embedded file lies. German is the game's own language: its texts are the keys every other
// language is looked up by, and it is the answer whenever no other one is asked for.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tervik {

inline constexpr std::string_view k_own_language = "de";
inline constexpr std::array<std::string_view, 4> k_languages = {"de", "en", "fr", "it"};

// The game's language a locale name or language code stands for ("fr_FR.UTF-8@euro", "it",
// "en-GB"); empty for C, POSIX and every language the game does not have.
std::string_view language_of_locale(std::string_view locale);

// The locale variables in the order gettext consults them.
struct LocaleVariables {
    std::string language;  // LANGUAGE: a colon-separated list of preferences
    std::string lc_all;
    std::string lc_messages;
    std::string lang;
};

// The language gettext would pick: the locale is the first of LC_ALL, LC_MESSAGES and LANG that
// is set; in the C locale every program speaks its own language, otherwise the first language of
// LANGUAGE the game has wins, and without LANGUAGE the locale's own. German when none fits.
std::string_view language_from_locale(const LocaleVariables& vars);

// The first of several preferences (a browser's languages, best first) the game has; German
// when none.
std::string_view first_known_language(std::string_view preferences, char separator);

// Where the language's own variant of an embedded file would lie: "dat/g_ende.png" in English is
// "dat/lang/en/g_ende.png". German has none: its files are the originals.
std::string language_variant_path(std::string_view language, std::string_view path);

// The embedded catalogue of a language.
std::string catalogue_path(std::string_view language);

}  // namespace tervik
