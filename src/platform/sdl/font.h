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

// The glyph atlas the text is drawn from, as premultiplied RGBA rows: every glyph in its cell
// with a dark rim round the ink.
std::vector<std::uint8_t> font_atlas_pixels();

}  // namespace tervik
