// Help and credits: embedded texts drawn line by line, read anew on every frame they show.
#include "core/line_io.h"
#include "core/shell/shell.h"

namespace tervik {

void draw_text_resource(Platform& p, std::string_view path, std::int32_t x, std::int32_t y,
                        std::int32_t step) {
    const auto bytes = p.open_resource(path);
    if (!bytes) p.fatal("Konnte Text nicht öffnen: " + std::string(path));
    LineReader reader(*bytes);
    while (!reader.at_end()) {
        p.draw_text(x, y, reader.read_line());
        y += step;
    }
}

void draw_help_page(GameSession&, Platform& p) {
    p.draw_picture(Picture::g_help, 440, 80);
    draw_text_resource(p, k_help_text_path, 250, 100, 20);
}

void draw_credits_page(GameSession&, Platform& p) {
    p.draw_picture(Picture::g_credits, 400, 100);
    p.draw_picture(Picture::logo, 360, 140);
    draw_text_resource(p, k_credits_text_path, 400, 350, 50);
}

}  // namespace tervik
