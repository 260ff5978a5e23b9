// Grids, the start pattern and where every slot of the eight arms lies on the screen.
#include "core/field/field.h"

#include <array>

namespace tervik {

namespace {

// Fills ring 8, the outermost ring of the stack, and touches only the code layer. Neighbouring
// arms never get equal codes, so the pattern alone forms no ring match.
void set_start_pattern(GameSession& s) {
    constexpr std::array<std::int32_t, 8> pattern{1, 2, 3, 4, 1, 2, 3, 4};
    for (int a = 1; a <= 8; ++a) s.stone_grid[a][8][k_code] = pattern[a - 1];
}

// Euclidean modulo into 0..7, so negative rotations map like positive ones.
std::int32_t mod8(std::int32_t v) { return ((v % 8) + 8) % 8; }

}  // namespace

void create_field(GameSession& s) {
    s.stone_grid = {};
    s.incoming_grid = {};
    s.burst_grid = {};
    // Ring 0 was wiped with the rest. find_ring_matches needs a code above 0 beneath the first
    // stone, so without this no group in ring 1 would clear.
    for (int a = 1; a <= 8; ++a) s.stone_grid[a][0][k_code] = 1;  // the floor
    set_start_pattern(s);
}

void reset_field(GameSession& s) {
    for (int a = 1; a <= 8; ++a) {
        // Starting at 1 spares the floor; going past ring 8 matters because a stone left in ring 9
        // would end the next game at once.
        for (int r = 1; r < k_rings; ++r) {
            s.stone_grid[a][r][k_code] = 0;
            s.stone_grid[a][r][k_mark] = 0;
            s.incoming_grid[a][r][0] = 0;
            s.incoming_grid[a][r][1] = 0;
        }
    }
    set_start_pattern(s);
}

std::int32_t slot_x(std::int32_t arm, std::int32_t ring) {
    const std::int32_t k = ring - 1;
    switch (arm) {
        case 1: case 5: return 500;
        // A diagonal step of 18 on both axes is about 25 pixels long, matching the straight arms.
        case 2: case 4: return 532 + 18 * k;
        case 3: return 545 + 25 * k;
        case 6: case 8: return 468 - 18 * k;
        case 7: return 455 - 25 * k;
        default: return 0;
    }
}

std::int32_t slot_y(std::int32_t arm, std::int32_t ring) {
    const std::int32_t k = ring - 1;
    switch (arm) {
        case 1: return 255 - 25 * k;
        case 2: case 8: return 268 - 18 * k;
        case 3: case 7: return 300;
        // The lower diagonals start at 330, two pixels closer than symmetry would put them.
        case 4: case 6: return 330 + 18 * k;
        case 5: return 345 + 25 * k;
        default: return 0;
    }
}

std::int32_t screen_arm_of(std::int32_t grid_arm, std::int32_t rotation) {
    // Rotation 1 maps each arm to itself. Grid arm 8 at rotation 2 gives mod8(8) + 1 = 1.
    return mod8(grid_arm + rotation - 2) + 1;
}

std::int32_t grid_arm_under(std::int32_t screen_arm, std::int32_t rotation) {
    // Inverse of screen_arm_of: screen arm 1 at rotation 2 gives mod8(-1) + 1 = 8.
    return mod8(screen_arm - rotation) + 1;
}

std::optional<Picture> stone_picture(std::int32_t code) {
    // Ordered by stone code, which differs from the enum order, so a code cannot simply be cast to
    // Picture.
    static constexpr std::array<Picture, 16> pictures{
        Picture::blue,      Picture::green,   Picture::red,       Picture::yellow,
        Picture::white,     Picture::bluegreen, Picture::lila,    Picture::orange,
        Picture::black,     Picture::bunt,    Picture::dynamite1, Picture::dynamite2,
        Picture::aufbau1,   Picture::nomove,  Picture::aufbau2,   Picture::explode,
    };
    // Code 0, an empty cell, ends here too.
    if (code < 1 || code > 16) return std::nullopt;
    return pictures[static_cast<std::size_t>(code - 1)];
}

}  // namespace tervik
