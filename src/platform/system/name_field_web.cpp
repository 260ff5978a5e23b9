// The page hears of the name entry, and shows its text field on touch screens (page.js).
#include <emscripten.h>

#include "platform/system/name_field.h"

namespace tervik {

namespace {

// clang-format off
EM_JS(void, tell_page_name_entry, (int shown), {
    if (Module['tervikNameEntry']) Module['tervikNameEntry'](shown !== 0);
});
// clang-format on

}  // namespace

void name_entry_shown(bool shown) {
    tell_page_name_entry(shown ? 1 : 0);
}

}  // namespace tervik
