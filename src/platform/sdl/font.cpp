// Text drawing: the bitmap font uploaded once as a glyph atlas, then one copy per character.
#include "platform/sdl/font.h"

#include <algorithm>
#include <vector>

#include "platform/sdl/sdl_platform.h"

namespace tervik {

namespace {

constexpr int k_glyph_width = 8;
constexpr int k_glyph_height = 16;
// A transparent border round every cell, so filtering never reaches into the neighbour glyph.
constexpr int k_cell_width = k_glyph_width + 2;
constexpr int k_cell_height = k_glyph_height + 2;
constexpr int k_atlas_columns = 16;

SDL_Rect glyph_source(unsigned char code) {
    return SDL_Rect{(code % k_atlas_columns) * k_cell_width + 1,
                    (code / k_atlas_columns) * k_cell_height + 1, k_glyph_width, k_glyph_height};
}

}  // namespace

void SdlPlatform::build_font_atlas() {
    const int width = k_atlas_columns * k_cell_width;
    const int height = (256 / k_atlas_columns) * k_cell_height;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 0);
    for (int code = 0; code < 256; ++code) {
        const SDL_Rect cell = glyph_source(static_cast<unsigned char>(code));
        const GlyphRows& glyph = font_glyph(static_cast<unsigned char>(code));
        for (int row = 0; row < k_glyph_height; ++row) {
            for (int x = 0; x < k_glyph_width; ++x) {
                if (!(glyph[row] & (0x80 >> x))) continue;
                const std::size_t at =
                    (static_cast<std::size_t>(cell.y + row) * width + cell.x + x) * 4;
                pixels[at] = pixels[at + 1] = pixels[at + 2] = pixels[at + 3] = 255;
            }
        }
    }
    font_atlas_ = make_texture(width, height, pixels.data(), false);
}

void SdlPlatform::draw_text(std::int32_t x, std::int32_t y, std::string_view text) {
    building_.push_back(DrawOp{Picture::count, x, y, rotation_, colour_, std::string(text)});
    SDL_SetTextureColorMod(font_atlas_, static_cast<Uint8>(std::clamp(colour_.red, 0, 255)),
                           static_cast<Uint8>(std::clamp(colour_.green, 0, 255)),
                           static_cast<Uint8>(std::clamp(colour_.blue, 0, 255)));
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto code = static_cast<unsigned char>(text[i]);
        if (code == ' ') continue;
        const int offset = static_cast<int>(i) * k_glyph_width;
        const SDL_Rect dest{x + offset, y, k_glyph_width, k_glyph_height};
        // Every glyph turns about the text's top-left corner, so a rotated line stays a line.
        copy_rotated(font_atlas_, glyph_source(code), dest, SDL_Point{-offset, 0});
    }
}

}  // namespace tervik
