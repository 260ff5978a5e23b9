// On Linux a GPU that can render has a DRI render node.
#include <filesystem>
#include <system_error>

#include "platform/system/gpu_probe.h"

namespace tervik {

bool gpu_available() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    }
    return false;
}

const char* preferred_renderer() {
    return nullptr;
}

}  // namespace tervik
