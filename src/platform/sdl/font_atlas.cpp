// The glyph atlas: the bitmap font's glyphs with their dark rims, as the text is drawn from them.
#include <algorithm>
#include <cstdlib>

#include "platform/sdl/font.h"

namespace tervik {

// Built on the game thread before the first caption, so it is done with bit masks: a row of a
// glyph and its rim is 12 bits, and "ink within a distance" is the ink rows shifted and or-ed.
std::vector<std::uint8_t> font_atlas_pixels() {
    const int width = k_atlas_width;
    const int height = k_atlas_height;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 0);
    // Rows -2 k_rim .. 16 + 2 k_rim; in a row, bit (k_glyph_width - 1 + k_rim - x) is column x.
    constexpr int k_padded_rows = k_glyph_height + 4 * k_rim;
    const auto shifted = [](std::uint32_t row, int dx) { return dx >= 0 ? row << dx : row >> -dx; };
    for (int code = 0; code < 256; ++code) {
        const GlyphCell cell = glyph_cell(static_cast<unsigned char>(code));
        const GlyphRows& glyph = font_glyph(static_cast<unsigned char>(code));
        std::array<std::uint32_t, k_padded_rows> ink{};
        for (int row = 0; row < k_glyph_height; ++row) {
            ink[static_cast<std::size_t>(row + 2 * k_rim)] =
                std::uint32_t{glyph[static_cast<std::size_t>(row)]} << k_rim;
        }
        for (int row = -k_rim; row < k_glyph_height + k_rim; ++row) {
            // Ink among the eight neighbours, and in the ring beyond leaving out its corners:
            // the offsets (dx, dy) with dx * dx + dy * dy < 8.
            std::uint32_t near = 0;
            std::uint32_t beyond = 0;
            for (int dy = -k_rim; dy <= k_rim; ++dy) {
                const std::uint32_t line = ink[static_cast<std::size_t>(row + dy + 2 * k_rim)];
                for (int dx = -k_rim; dx <= k_rim; ++dx) {
                    if (dx * dx + dy * dy >= 8) continue;
                    (std::max(std::abs(dx), std::abs(dy)) <= 1 ? near : beyond) |=
                        shifted(line, dx);
                }
            }
            const std::uint32_t own = ink[static_cast<std::size_t>(row + 2 * k_rim)];
            for (int x = -k_rim; x < k_glyph_width + k_rim; ++x) {
                const std::uint32_t bit = 1u << (k_glyph_width - 1 + k_rim - x);
                const std::size_t at = (static_cast<std::size_t>(cell.y + k_rim + row) * width +
                                        static_cast<std::size_t>(cell.x + k_rim + x)) *
                                       4;
                if (own & bit) {
                    pixels[at] = pixels[at + 1] = pixels[at + 2] = pixels[at + 3] = 255;
                } else if (near & bit) {
                    // Premultiplied black: colour 0, coverage only.
                    pixels[at + 3] = k_rim_alpha_inner;
                } else if (beyond & bit) {
                    pixels[at + 3] = k_rim_alpha_outer;
                }
            }
        }
    }
    return pixels;
}

}  // namespace tervik
