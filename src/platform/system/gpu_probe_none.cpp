// Systems that cannot tell a real GPU from a software one beforehand.
#include "platform/system/gpu_probe.h"

namespace tervik {

bool gpu_available() {
    return true;
}

const char* preferred_renderer() {
    return nullptr;
}

}  // namespace tervik
