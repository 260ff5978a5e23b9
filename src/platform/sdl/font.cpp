// Text drawing: the bitmap font uploaded once as a glyph atlas, then one copy per character.
#include "platform/sdl/font.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/sdl/sdl_platform.h"

namespace tervik {

namespace {

constexpr int k_glyph_width = 8;
constexpr int k_glyph_height = 16;
// Every glyph carries a two-pixel dark rim, so white text stays readable where it crosses the
// light metal of the backgrounds. The rim lies outside the 8 x 16 box; a further transparent
// pixel round every cell keeps filtering from reaching into the neighbour glyph.
constexpr int k_rim = 2;
constexpr int k_cell_width = k_glyph_width + 2 * k_rim + 2;
constexpr int k_cell_height = k_glyph_height + 2 * k_rim + 2;
constexpr int k_atlas_columns = 16;
// The rim is densest next to the ink and softer one pixel further out, so it reads as a
// shadowed edge rather than a box.
constexpr std::uint8_t k_rim_alpha_inner = 230;
constexpr std::uint8_t k_rim_alpha_outer = 150;

// The glyph with its rim: the 8 x 16 box grown by the rim on every side.
SDL_Rect glyph_source(unsigned char code) {
    return SDL_Rect{(code % k_atlas_columns) * k_cell_width + 1,
                    (code / k_atlas_columns) * k_cell_height + 1, k_glyph_width + 2 * k_rim,
                    k_glyph_height + 2 * k_rim};
}

constexpr int k_atlas_width = k_atlas_columns * k_cell_width;
constexpr int k_atlas_height = (256 / k_atlas_columns) * k_cell_height;

}  // namespace

std::vector<std::uint8_t> font_atlas_pixels() {
    const int width = k_atlas_width;
    const int height = k_atlas_height;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 0);
    for (int code = 0; code < 256; ++code) {
        const SDL_Rect cell = glyph_source(static_cast<unsigned char>(code));
        const GlyphRows& glyph = font_glyph(static_cast<unsigned char>(code));
        auto lit = [&glyph](int row, int x) {
            return row >= 0 && row < k_glyph_height && x >= 0 && x < k_glyph_width &&
                   (glyph[static_cast<std::size_t>(row)] & (0x80 >> x)) != 0;
        };
        for (int row = -k_rim; row < k_glyph_height + k_rim; ++row) {
            for (int x = -k_rim; x < k_glyph_width + k_rim; ++x) {
                const std::size_t at = (static_cast<std::size_t>(cell.y + k_rim + row) * width +
                                        static_cast<std::size_t>(cell.x + k_rim + x)) * 4;
                if (lit(row, x)) {
                    pixels[at] = pixels[at + 1] = pixels[at + 2] = pixels[at + 3] = 255;
                    continue;
                }
                // Distance to the nearest ink, rounded: 1 for the eight neighbours, 2 for the
                // ring beyond, leaving out its corners.
                int nearest = k_rim + 1;
                for (int dy = -k_rim; dy <= k_rim; ++dy) {
                    for (int dx = -k_rim; dx <= k_rim; ++dx) {
                        const int d = std::max(std::abs(dx), std::abs(dy));
                        if (dx * dx + dy * dy < 8 && d < nearest && lit(row + dy, x + dx)) {
                            nearest = d;
                        }
                    }
                }
                // Premultiplied black: colour 0, coverage only.
                if (nearest == 1) pixels[at + 3] = k_rim_alpha_inner;
                if (nearest == 2) pixels[at + 3] = k_rim_alpha_outer;
            }
        }
    }
    return pixels;
}

void SdlPlatform::build_font_atlas() {
    // Built on the decoder thread while SDL starts; only the texture is made here.
    const std::vector<std::uint8_t> pixels = font_atlas_ahead_.get();
    font_atlas_ = make_texture(k_atlas_width, k_atlas_height, pixels.data(), false);
}

void SdlPlatform::draw_text(std::int32_t x, std::int32_t y, std::string_view text) {
    frame_.add(DrawOp{Picture::count, x, y, rotation_, colour_, std::string(text)});
}

void SdlPlatform::render_text(const DrawOp& op) {
    SDL_SetTextureColorMod(font_atlas_, static_cast<Uint8>(std::clamp(op.colour.red, 0, 255)),
                           static_cast<Uint8>(std::clamp(op.colour.green, 0, 255)),
                           static_cast<Uint8>(std::clamp(op.colour.blue, 0, 255)));
    for (std::size_t i = 0; i < op.text.size(); ++i) {
        const auto code = static_cast<unsigned char>(op.text[i]);
        if (code == ' ') continue;
        const int offset = static_cast<int>(i) * k_glyph_width;
        const SDL_Rect dest{op.x + offset - k_rim, op.y - k_rim, k_glyph_width + 2 * k_rim,
                            k_glyph_height + 2 * k_rim};
        // Every glyph turns about the text's top-left corner, so a rotated line stays a line.
        copy_rotated(font_atlas_, glyph_source(code), dest, SDL_Point{k_rim - offset, k_rim},
                     op.rotation);
    }
}

}  // namespace tervik
