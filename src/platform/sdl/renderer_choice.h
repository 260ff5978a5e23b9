// Which renderer the machine calls for, decided before anything of OpenGL is loaded. Shared by
// the game and the benchmark's floor.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/system/gpu_probe.h"

namespace tervik {

// Where a picture of `width` x `height` lands in an output of `out_w` x `out_h`: the largest
// size that fits, centred, with black bars as SDL's logical size gives them.
struct Letterbox {
    int x, y, w, h;
};
inline Letterbox letterbox(int out_w, int out_h, int width, int height) {
    const int fit_w = std::min(out_w, out_h * width / height);
    const int fit_h = std::min(out_h, out_w * height / width);
    return {(out_w - fit_w) / 2, (out_h - fit_h) / 2, fit_w, fit_h};
}

// The user's SDL_RENDER_DRIVER wins; otherwise software exactly when there is no GPU.
inline bool software_rendering_wanted() {
    const char* requested = std::getenv("SDL_RENDER_DRIVER");
    if (requested && *requested) return std::strcmp(requested, "software") == 0;
    return !gpu_available();
}

}  // namespace tervik
