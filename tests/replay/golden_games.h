// The golden recordings in tests/replay/golden/: which driven game each one is, so a build can
// play it again and compare its own recording with the file.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/replay/replay_format.h"
#include "replay_driver.h"

namespace tervik::testing {

struct GoldenGame {
    std::string_view name;
    std::uint32_t seed;
    std::int32_t table_top;  // the table's scores: 0 lets every game in, 100000 none
    std::int32_t aim;        // one in this many stones aimed
    std::size_t game;        // which of the run's games
};

inline constexpr std::array<GoldenGame, 5> k_golden_games{{
    {"short", 9, 100000, 2, 0},
    {"long", 6, 100000, 1, 3},
    {"special-stones", 6, 100000, 2, 1},
    {"level-change", 3, 100000, 2, 0},
    {"name-entered", 9, 0, 2, 0},
}};

// Named in a failing test's output rather than dumped as bytes.
inline void PrintTo(const GoldenGame& g, std::ostream* out) {
    *out << g.name;
}

inline DriveOptions golden_options(std::uint32_t seed, std::int32_t table_top, std::int32_t aim) {
    DriveOptions o;
    o.seed = seed;
    o.games = 1;
    o.pause_chance = 2000;
    o.aim = aim;
    for (int i = 0; i < 10; ++i) o.table += std::to_string(table_top) + "\r\nTervik\r\n";
    return o;
}

// A recording as kept in the tree: the moment it was made is the one thing a build cannot make
// again, so it is set to zero.
inline std::string golden_bytes(const std::string& file) {
    std::string error;
    auto r = replay::decode_file(file, error);
    if (!r) return {};
    r->header.started = 0;
    return replay::encode_file(r->header, r->payload);
}

}  // namespace tervik::testing
