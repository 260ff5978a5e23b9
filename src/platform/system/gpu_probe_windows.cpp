// Windows cannot tell a real GPU from a software one before Direct3D is up, so it always tries
// the accelerated renderer. Under Wine (on Linux, macOS, a Steam Deck) Direct3D is itself drawn
// with the system's OpenGL, so the game asks for OpenGL there and skips the translation.
#include <windows.h>

#include "platform/system/gpu_probe.h"

namespace tervik {

namespace {

// Wine's own ntdll exports its version; Windows' has no such export.
bool running_under_wine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace

bool gpu_available() {
    return true;
}

const char* preferred_renderer() {
    static const bool wine = running_under_wine();
    return wine ? "opengl" : nullptr;
}

}  // namespace tervik
