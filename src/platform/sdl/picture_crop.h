// Cutting a decoded picture down to the part with visible pixels.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sdl/picture_decode.h"

namespace tervik {

// A picture as its texture is made: only the part with visible pixels (plus a transparent pixel
// round it, so filtering is unchanged), placed at (`x`, `y`) within the whole picture. Captions
// are mostly see-through black, and every pixel drawn costs time when rendering in software.
struct CroppedPicture {
    int width = 0, height = 0;         // of the whole picture, as the game knows it
    int x = 0, y = 0, w = 0, h = 0;    // the kept part; w and h are 0 when nothing is visible
    bool opaque = true;                // no see-through pixel anywhere: drawn without blending
    std::vector<std::uint8_t> pixels;  // the kept part, RGBA rows
};

inline CroppedPicture crop_to_visible(const RgbaPicture& picture) {
    CroppedPicture out;
    const int w = picture.width;
    const int h = picture.height;
    out.width = w;
    out.height = h;
    const auto alpha = [&](int x, int y) {
        return picture.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                               static_cast<std::size_t>(x)) *
                                  4 +
                              3];
    };
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (alpha(x, y) == 0) {
                out.opaque = false;
                continue;
            }
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return out;
    left = std::max(left - 1, 0);
    top = std::max(top - 1, 0);
    right = std::min(right + 1, w - 1);
    bottom = std::min(bottom + 1, h - 1);
    out.x = left;
    out.y = top;
    out.w = right - left + 1;
    out.h = bottom - top + 1;
    out.pixels.resize(static_cast<std::size_t>(out.w) * static_cast<std::size_t>(out.h) * 4);
    for (int y = 0; y < out.h; ++y) {
        const auto* row = picture.pixels.data() +
                          (static_cast<std::size_t>(top + y) * static_cast<std::size_t>(w) +
                           static_cast<std::size_t>(left)) *
                              4;
        std::copy(row, row + static_cast<std::ptrdiff_t>(out.w) * 4,
                  out.pixels.begin() + static_cast<std::ptrdiff_t>(y) * out.w * 4);
    }
    return out;
}

}  // namespace tervik
