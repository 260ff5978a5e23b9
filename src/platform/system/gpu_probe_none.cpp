// Systems that cannot tell a real GPU from a software one beforehand.
#include "platform/system/gpu_probe.h"

namespace tervik {

bool gpu_available() {
    return true;
}

}  // namespace tervik
