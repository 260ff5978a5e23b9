// In the browser the language is the first of the browser's languages the game has.
#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "platform/language/language.h"
#include "platform/system/system_language.h"

namespace tervik {

namespace {
// The browser's languages, best first, joined by commas; a copy the caller frees.
// clang-format off
EM_JS(char*, browser_languages, (), {
    const list = (navigator.languages && navigator.languages.length) ? navigator.languages
                                                                      : [navigator.language || ""];
    return stringToNewUTF8(list.join(","));
});
// clang-format on
}  // namespace

std::string_view system_language() {
    char* joined = browser_languages();
    const std::string preferences = joined ? joined : "";
    std::free(joined);
    return first_known_language(preferences, ',');
}

}  // namespace tervik
