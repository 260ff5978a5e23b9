// Marks a German text that every language translates, where the text is written down rather than
// where it is shown: tools/update-pot.sh collects the marked texts into po/tervik.pot.
#pragma once

namespace tervik {

constexpr const char* translatable(const char* german) {
    return german;
}

}  // namespace tervik
