// The glyph atlas is built with bit masks; here it is held against the rim's plain definition,
// pixel by pixel, for every glyph, and the gaps between the cells must stay transparent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/sdl/font.h"

namespace tervik {
namespace {

bool lit(const GlyphRows& glyph, int row, int x) {
    return row >= 0 && row < k_glyph_height && x >= 0 && x < k_glyph_width &&
           (glyph[static_cast<std::size_t>(row)] & (0x80 >> x)) != 0;
}

// The alpha a pixel of the glyph box (with its rim) should have: ink is opaque, then the
// Chebyshev distance to the nearest ink counting only offsets with dx^2 + dy^2 < 8.
std::uint8_t expected_alpha(const GlyphRows& glyph, int row, int x) {
    if (lit(glyph, row, x)) return 255;
    int nearest = k_rim + 1;
    for (int dy = -k_rim; dy <= k_rim; ++dy) {
        for (int dx = -k_rim; dx <= k_rim; ++dx) {
            if (dx * dx + dy * dy < 8 && lit(glyph, row + dy, x + dx)) {
                nearest = std::min(nearest, std::max(std::abs(dx), std::abs(dy)));
            }
        }
    }
    return nearest == 1 ? k_rim_alpha_inner : nearest == 2 ? k_rim_alpha_outer : 0;
}

TEST(FontAtlas, EveryGlyphHasItsInkAndRimAndNothingElse) {
    const std::vector<std::uint8_t> atlas = font_atlas_pixels();
    ASSERT_EQ(atlas.size(), static_cast<std::size_t>(k_atlas_width) * k_atlas_height * 4);
    std::vector<bool> covered(static_cast<std::size_t>(k_atlas_width) * k_atlas_height, false);
    int rim_pixels = 0;
    for (int code = 0; code < 256; ++code) {
        const GlyphRows& glyph = font_glyph(static_cast<unsigned char>(code));
        const GlyphCell cell = glyph_cell(static_cast<unsigned char>(code));
        for (int row = -k_rim; row < k_glyph_height + k_rim; ++row) {
            for (int x = -k_rim; x < k_glyph_width + k_rim; ++x) {
                const std::size_t at =
                    static_cast<std::size_t>(cell.y + k_rim + row) * k_atlas_width +
                    static_cast<std::size_t>(cell.x + k_rim + x);
                covered[at] = true;
                const std::uint8_t alpha = expected_alpha(glyph, row, x);
                const std::uint8_t colour = alpha == 255 ? 255 : 0;  // premultiplied black rim
                ASSERT_EQ(atlas[at * 4 + 3], alpha)
                    << "code " << code << " row " << row << " x " << x;
                ASSERT_EQ(atlas[at * 4], colour) << "code " << code << " row " << row << " x " << x;
                ASSERT_EQ(atlas[at * 4 + 1], colour);
                ASSERT_EQ(atlas[at * 4 + 2], colour);
                if (alpha != 0 && alpha != 255) ++rim_pixels;
            }
        }
    }
    EXPECT_GT(rim_pixels, 10'000);  // the comparison saw the rims, not only empty cells
    for (std::size_t at = 0; at < covered.size(); ++at) {
        if (!covered[at]) {
            ASSERT_EQ(atlas[at * 4 + 3], 0) << "pixel " << at << " between cells";
        }
    }
}

}  // namespace
}  // namespace tervik
