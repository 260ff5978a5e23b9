// Which renderer the machine calls for, decided before anything of OpenGL is loaded. Shared by
// the game and the benchmark's floor.
#pragma once

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace tervik {

// A machine whose GPU can render has a DRI render node. Without one, SDL's accelerated renderer
// would be OpenGL on a software rasteriser: slower than SDL's own software renderer, and it loads
// tens of megabytes of GL and compiler at start.
inline bool has_render_node() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    }
    return false;
}

// The user's SDL_RENDER_DRIVER wins; otherwise software exactly when there is no GPU.
inline bool software_rendering_wanted() {
    const char* requested = std::getenv("SDL_RENDER_DRIVER");
    if (requested && *requested) return std::strcmp(requested, "software") == 0;
    return !has_render_node();
}

}  // namespace tervik
