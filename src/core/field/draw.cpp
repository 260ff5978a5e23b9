// Drawing of the play field: HUD numbers into the background's boxes, the octagon, and the
// stones ring by ring from the inside out, so outer stones lie over inner ones.
#include "core/field/draw.h"

#include <array>
#include <string>

#include "core/field/field.h"

namespace tervik {

namespace {

// Points are right-aligned-ish: each digit beyond the first moves them 5 pixels left.
std::int32_t points_shift(std::int32_t score) {
    std::int32_t shift = 0;
    std::int32_t limit = 9;
    for (std::int32_t step = 5; step <= 35; step += 5) {
        if (score > limit) shift = step;
        limit = limit * 10 + 9;
    }
    return shift;
}

constexpr std::array<Picture, 5> k_burst_pictures{Picture::blink, Picture::anim1, Picture::anim2,
                                                  Picture::anim3, Picture::anim4};

}  // namespace

void draw_hud(GameSession& s, Platform& p) {
    p.set_rotation(0);
    p.set_colour(k_white);
    p.draw_text(90, 318, std::to_string(s.level));
    p.draw_text(90, 407, std::to_string(s.rows_total));
    p.draw_text(90 - points_shift(s.score), 492, std::to_string(s.score));
    p.set_colour(s.saved_colour);
    p.draw_picture(Picture::mitte, 500, 300);
}

void draw_stones(GameSession& s, Platform& p) {
    for (std::int32_t r = 1; r < k_rings; ++r) {
        for (std::int32_t a = 1; a <= 8; ++a) {
            const std::int32_t code = s.stone_grid[a][r][k_code];
            const std::int32_t burst = s.burst_grid[a][r];
            if (code > 0 || burst > 0) {
                const std::int32_t arm = screen_arm_of(a, s.rotation);
                const std::int32_t x = slot_x(arm, r);
                const std::int32_t y = slot_y(arm, r);
                p.set_rotation(arm_angle(arm));
                // Rebuild, no-move and explosion stones act before anyone could see them rest.
                if (code >= 1 && code <= 12) p.draw_picture(*stone_picture(code), x, y);
                if (s.stone_grid[a][r][k_flash] == 1) p.draw_picture(Picture::blink, x, y);
                if (burst >= 1 && burst <= 5) {
                    p.draw_picture(k_burst_pictures[static_cast<std::size_t>(burst - 1)], x, y);
                }
            }
            const std::int32_t flying = s.incoming_grid[a][r][0];
            if (flying > 0) {
                const std::int32_t x = slot_x(a, r);
                const std::int32_t y = slot_y(a, r);
                p.set_rotation(arm_angle(a));
                if (auto pic = stone_picture(flying)) p.draw_picture(*pic, x, y);
            }
        }
    }
}

}  // namespace tervik
