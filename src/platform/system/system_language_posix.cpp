// On POSIX systems the language comes from the locale variables, as every gettext program's does.
#include <cstdlib>

#include "platform/language/language.h"
#include "platform/system/system_language.h"

namespace tervik {

namespace {
std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}
}  // namespace

std::string_view system_language() {
    return language_from_locale(LocaleVariables{variable("LANGUAGE"), variable("LC_ALL"),
                                                variable("LC_MESSAGES"), variable("LANG")});
}

}  // namespace tervik
