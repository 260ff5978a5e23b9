// What every platform does alike.
#include "core/platform.h"

#include <cstdio>

namespace tervik {

void Platform::warn(std::string_view message) {
    std::fprintf(stderr, "tervik: %.*s\n", static_cast<int>(message.size()), message.data());
}

void Platform::note_unsaved_file(const std::string&, std::string_view) {}

}  // namespace tervik
