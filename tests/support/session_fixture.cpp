/*
 * Brings a game session to a known state for tests and reads its stone grid back. The set-up steps
 * nest: empty_field runs start_playing, which runs boot, all on the fixture's one session and
 * platform.
 */
#include "support/session_fixture.h"

#include "core/field/field.h"
#include "core/field/rules.h"
#include "core/shell/shell.h"

namespace tervik::testing {

// Every entry gets the same name; an empty one still leaves its blank line, so the table always
// has twenty lines.
std::string table_file(const std::array<std::int32_t, 10>& scores, const std::string& name) {
    std::string out;
    for (std::int32_t v : scores) out += std::to_string(v) + "\r\n" + name + "\r\n";
    return out;
}

void SessionTest::boot(const std::string& high_dat) {
    p.files["high.dat"] = high_dat;
    start_up(s, p);
}

void SessionTest::start_playing() {
    boot();
    start_new_game(s, p);
    apply_level_and_score(s, p);
}

// Ring 8 is cleared by hand after reset_field, and the level table is applied again because
// start_playing applied it before `level` was set.
void SessionTest::empty_field(std::int32_t level) {
    start_playing();
    reset_field(s);
    for (int a = 1; a <= 8; ++a) s.stone_grid[a][8][k_code] = 0;
    s.level = level;
    apply_level_and_score(s, p);
}

// The grid counts from 1 and the result from 0: arm 1 lands in out[0], arm 8 in out[7].
std::array<std::int32_t, 8> SessionTest::ring_codes(std::int32_t ring) const {
    std::array<std::int32_t, 8> out{};
    for (int a = 1; a <= 8; ++a) out[static_cast<std::size_t>(a - 1)] = s.stone_grid[a][ring][k_code];
    return out;
}

std::array<std::int32_t, 8> SessionTest::arm_codes(std::int32_t arm) const {
    std::array<std::int32_t, 8> out{};
    for (int r = 1; r <= 8; ++r) out[static_cast<std::size_t>(r - 1)] = s.stone_grid[arm][r][k_code];
    return out;
}

}  // namespace tervik::testing
