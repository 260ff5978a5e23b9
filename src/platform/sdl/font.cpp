// Text drawing: the bitmap font uploaded once as a glyph atlas, then one copy per character.
#include "platform/sdl/font.h"

#include <algorithm>
#include <vector>

#include "platform/language/messages.h"
#include "platform/sdl/pictures.h"
#include "platform/sdl/sdl_platform.h"

namespace tervik {

namespace {

SDL_Rect glyph_source(unsigned char code) {
    const GlyphCell cell = glyph_cell(code);
    return SDL_Rect{cell.x, cell.y, cell.w, cell.h};
}

}  // namespace

void SdlPlatform::build_font_atlas() {
    const std::vector<std::uint8_t> pixels = font_atlas_pixels();
    font_atlas_ =
        make_texture(renderer_, k_atlas_width, k_atlas_height, pixels.data(), false, blend_mode_);
    if (!font_atlas_) fatal(say("Konnte keine Textur anlegen: %s", {SDL_GetError()}));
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
        copy_rotated(renderer_, font_atlas_, glyph_source(code), dest,
                     SDL_Point{k_rim - offset, k_rim}, op.rotation);
    }
}

}  // namespace tervik
