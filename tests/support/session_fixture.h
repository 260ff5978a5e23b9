// Shared set-up for tests: a session after start-up, on the headless platform.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/game_session.h"
#include "core/shell/main_loop.h"
#include "platform/headless/headless_platform.h"

namespace tervik::testing {

// A high-score table in the game's own file format, entry 0 first.
std::string table_file(const std::array<std::int32_t, 10>& scores, const std::string& name = "");

class SessionTest : public ::testing::Test {
protected:
    HeadlessPlatform p;
    GameSession s;

    // Start-up with a table on "disk"; leaves the session where the main loop begins.
    void boot(const std::string& high_dat = table_file({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // A fresh game in play, as if "new game" was chosen: level 0, start pattern on ring 8.
    void start_playing();
    // An empty field (floor only) in play, with the level table applied for `level`.
    void empty_field(std::int32_t level = 0);
    // Codes of grid arms 1..8 at a ring.
    std::array<std::int32_t, 8> ring_codes(std::int32_t ring) const;
    // Codes of rings 1..8 of a grid arm.
    std::array<std::int32_t, 8> arm_codes(std::int32_t arm) const;
};

}  // namespace tervik::testing
