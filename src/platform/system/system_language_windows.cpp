// On Windows the language is the user's display language.
#include <windows.h>

#include "platform/language/language.h"
#include "platform/system/system_language.h"

namespace tervik {

std::string_view system_language() {
    switch (PRIMARYLANGID(GetUserDefaultUILanguage())) {
        case LANG_ENGLISH:
            return "en";
        case LANG_FRENCH:
            return "fr";
        case LANG_ITALIAN:
            return "it";
        default:
            return k_own_language;
    }
}

}  // namespace tervik
