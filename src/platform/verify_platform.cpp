// The platform --verify plays on.
#include "platform/verify_platform.h"

#include <cstdio>
#include <cstdlib>

#include "resources/resources.h"

namespace tervik {

std::optional<std::string_view> VerifyPlatform::open_resource(std::string_view path) {
    return resources::find(path);
}

void VerifyPlatform::fatal(std::string_view message) {
    std::fprintf(stderr, "tervik: %.*s\n", static_cast<int>(message.size()), message.data());
    std::exit(1);
}

}  // namespace tervik
