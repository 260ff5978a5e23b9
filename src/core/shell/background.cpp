// Backgrounds, and the star table whose only lasting effect is on the shared random generator.
#include "core/shell/shell.h"

namespace tervik {

void draw_background(GameSession& s, Platform& p) {
    Picture picture = Picture::back3;
    if (s.background_choice == 1) picture = Picture::back;
    if (s.background_choice == 2) picture = Picture::back4;
    p.draw_picture(picture, 400, 300);
}

namespace {
// Redraws until the number falls outside 46..54; the first draw always happens.
std::int32_t draw_star_coordinate(ParkMiller& generator) {
    std::int32_t v = 50;
    while (v > 45 && v < 55) v = generator.range(1, 100);
    return v;
}
}  // namespace

void spawn_star(GameSession& s, Platform&) {
    // Every draw happens whether or not the record is free: the stones depend on the count.
    const std::int32_t i = s.generator.range(0, 99);
    const std::int32_t first = draw_star_coordinate(s.generator);
    const std::int32_t second = draw_star_coordinate(s.generator);
    auto& star = s.star_field[static_cast<std::size_t>(i)].fields;
    if (star[0] == 0) star = {1, 0, 0, first, second};
}

}  // namespace tervik
