// A player for recorded test games: it plays the real game on the headless platform through the
// recorder, aiming stones at stacks of their own colour so that rows clear and levels rise, and
// walks the menus, pauses and the name entry as a person would.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/game_session.h"
#include "platform/headless/headless_platform.h"
#include "platform/replay/recording_platform.h"

namespace tervik::testing {

struct RecordedGame {
    std::string file;
    std::int32_t score = 0, rows = 0, level = 0;
    bool entered_table = false;
    bool special_stone = false;  // a special stone flew during the game
};

struct DriveOptions {
    std::uint32_t seed = 1;
    std::int32_t games = 1;           // the program quits after this many game overs
    std::int32_t pause_chance = 0;    // one in this many play frames pauses (0: never)
    std::int32_t aim = 3;             // one in this many stones is aimed; the rest land anywhere
    bool quit_in_name_entry = false;  // the window is closed while the name is typed
    bool leave_when_paused = false;   // the first pause leaves the program from the menu
    bool careful = false;             // a stone with no stack of its colour goes on the lowest
    bool jitter = true;               // frames 16 or 17 ms apart, now and then slower
    std::string table;                // high.dat; empty: a table of zeros
    // Called after each present with the session, to change it behind the rules' back.
    std::function<void(GameSession&, std::int64_t frame)> meddle;
    // Receives, when set, the notes of unsaved files that reached the platform under the recorder.
    std::map<std::string, std::string>* unsaved = nullptr;
};

// Runs the program from start-up to its quit; returns every game it recorded, in order.
std::vector<RecordedGame> drive(const DriveOptions& options);

}  // namespace tervik::testing
