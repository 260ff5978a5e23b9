// Our own 8 x 16 bitmap font for the game's Latin-1 text.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tervik {

// Sixteen rows, top to bottom; the leftmost pixel of a row is its top bit.
using GlyphRows = std::array<std::uint8_t, 16>;

// The glyph of a Latin-1 code. Codes the font has no letter for show a small box.
const GlyphRows& font_glyph(unsigned char code);

constexpr int k_glyph_width = 8;
constexpr int k_glyph_height = 16;
// Every glyph carries a two-pixel dark rim, so white text stays readable where it crosses the
// light metal of the backgrounds. The rim lies outside the 8 x 16 box; a further transparent
// pixel round every cell keeps filtering from reaching into the neighbour glyph.
constexpr int k_rim = 2;
constexpr int k_cell_width = k_glyph_width + 2 * k_rim + 2;
constexpr int k_cell_height = k_glyph_height + 2 * k_rim + 2;
constexpr int k_atlas_columns = 16;
constexpr int k_atlas_width = k_atlas_columns * k_cell_width;
constexpr int k_atlas_height = (256 / k_atlas_columns) * k_cell_height;
// The rim is densest next to the ink and softer one pixel further out, so it reads as a
// shadowed edge rather than a box.
constexpr std::uint8_t k_rim_alpha_inner = 230;
constexpr std::uint8_t k_rim_alpha_outer = 150;

// Where a glyph with its rim lies in the atlas: the 8 x 16 box grown by the rim on every side.
struct GlyphCell {
    int x, y, w, h;
};
constexpr GlyphCell glyph_cell(unsigned char code) {
    return GlyphCell{(code % k_atlas_columns) * k_cell_width + 1,
                     (code / k_atlas_columns) * k_cell_height + 1, k_glyph_width + 2 * k_rim,
                     k_glyph_height + 2 * k_rim};
}

// The glyph atlas the text is drawn from, as premultiplied RGBA rows (k_atlas_width wide):
// every glyph in its cell, white ink with a dark rim, k_rim_alpha_inner on the eight neighbours
// of the ink and k_rim_alpha_outer on the ring beyond them (its corners left out).
std::vector<std::uint8_t> font_atlas_pixels();

}  // namespace tervik
