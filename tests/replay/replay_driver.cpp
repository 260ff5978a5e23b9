// The test player behind the recorded games.
#include "replay_driver.h"

#include <algorithm>

#include "core/field/field.h"
#include "core/shell/main_loop.h"
#include "core/shell/shell.h"

namespace tervik::testing {

namespace {

// Plays by reading the session after each present and holding keys on the platform for the next
// pass. Its choices depend only on the options, the session, the clock and its own generator, so
// an added or dropped call to the generator changes every game that follows from a seed.
class Bot {
public:
    Bot(const DriveOptions& o) : o_(o), rng_(o.seed) {}
    // False during start_up, when only the meddle hook runs; drive() sets it before the main loop.
    bool active = false;
    std::int32_t game_overs = 0;

    void after_present(GameSession& s, HeadlessPlatform& p, std::int64_t frame) {
        if (o_.meddle) o_.meddle(s, frame);
        if (!active) return;
        if (o_.jitter) {
            p.now += (frame % 3 == 0) ? 0 : 1;  // 16, 17, 17: sixty passes a second
            if (chance(500)) p.now += between(1, 40);
        }
        // Every key goes up before a new one is chosen, so a key is held for one pass at a time
        // and the next hold is a fresh press.
        for (int k :
             {key::up, key::down, key::enter, key::left, key::right, key::space, key::escape}) {
            p.release(k);
        }
        if (s.game_state == 1) {
            play(s, p);
        } else if (s.game_state >= 2) {
            menu(s, p);
        }
    }

private:
    // Only a reference is kept, so the options must outlive the bot.
    const DriveOptions& o_;
    std::mt19937 rng_;
    // The rotation to turn to, 1 to 8; 0 means leave it as it is, and -1 that nothing was chosen
    // yet.
    std::int32_t target_ = -1;
    std::int32_t aimed_code_ = 0;
    std::int32_t name_frames_ = 0;
    // The menu line chosen for the current pause, 0 for none. It is kept so that the cursor does
    // not change direction halfway.
    std::int32_t pause_goal_ = 0;
    // The generator's output is the same everywhere, the standard distributions' are not: the
    // same seed must play the same game in every build.
    bool chance(int n) { return rng_() % static_cast<std::uint32_t>(n) == 0; }
    // Both ends are included: between(1, 8) adds a remainder of 0 to 7 to 1. hi must not be below
    // lo.
    int between(int lo, int hi) {
        return lo + static_cast<int>(rng_() % static_cast<std::uint32_t>(hi - lo + 1));
    }

    void play(GameSession& s, HeadlessPlatform& p) {
        name_frames_ = 0;
        pause_goal_ = 0;
        if (o_.pause_chance > 0 && chance(o_.pause_chance)) {
            p.hold(key::escape);
            return;
        }
        // The innermost stone in flight, and the rotation that puts it over a stack whose top
        // has its colour.
        std::int32_t arm = 0, code = 0;
        // Rings are the outer loop, so the first stone found is on the lowest ring. The arm == 0
        // condition ends this loop once the inner one has broken off.
        for (int j = 1; j < k_rings && arm == 0; ++j) {
            for (int a = 1; a <= 8; ++a) {
                if (s.incoming_grid[a][j][0] > 0) {
                    arm = a;
                    code = s.incoming_grid[a][j][0];
                    break;
                }
            }
        }
        if (arm == 0) return;
        // Decided once per code, not in every pass, or the target would jump about while the stone
        // falls. A following stone with the same code keeps the target.
        if (code != aimed_code_ || target_ < 0) {
            aimed_code_ = code;
            target_ = 0;
            if (chance(o_.aim)) {
                int lowest = 99;
                for (int r = 1; r <= 8; ++r) {
                    const std::int32_t g = grid_arm_under(arm, r);
                    int top = 0, height = 0;
                    // Goes through the whole stack, so the last filled place gives both the top
                    // code and the height.
                    for (int j = 1; j <= 8; ++j) {
                        if (s.stone_grid[g][j][k_code] > 0) {
                            top = s.stone_grid[g][j][k_code];
                            height = j;
                        }
                    }
                    if (top == code) {
                        target_ = r;
                        // No height is below -1, so a lower stack found later cannot replace a
                        // matching colour.
                        lowest = -1;
                    } else if (o_.careful && height < lowest) {
                        // No stack of its colour: the lowest stack, to live longer.
                        target_ = r;
                        lowest = height;
                    }
                }
            } else if (chance(2)) {
                target_ = between(1, 8);
            }
        }
        if (target_ > 0 && s.rotation != target_) {
            // The remainder is the number of steps to the right: from 7 to 2 it is 3, so right;
            // from 2 to 7 it is 5, so left. Exactly 4 goes right.
            p.hold(((target_ - s.rotation + 8) % 8) <= 4 ? key::right : key::left);
        } else if (chance(40)) {
            // Reached only when no turn is left to make, so space is not pressed on the way to the
            // target.
            p.hold(key::space);
        }
    }

    void menu(GameSession& s, HeadlessPlatform& p) {
        const std::int32_t elapsed = p.now - s.menu_clock;
        if (s.menu_screen == 12) {
            // The name: typed a letter at a time, then Enter.
            static constexpr std::u32string_view k_name = U"Jörg Ü";
            // One letter every fourth pass: the six characters go out at counts 0, 4, 8, 12, 16
            // and 20.
            if (name_frames_ < static_cast<std::int32_t>(k_name.size()) * 4 &&
                name_frames_ % 4 == 0) {
                p.typed.push_back(
                    static_cast<std::int32_t>(k_name[static_cast<std::size_t>(name_frames_ / 4)]));
            }
            // At count 14 four of the letters have been typed, so the quit comes in the middle of
            // the name. drive() catches it.
            if (o_.quit_in_name_entry && name_frames_ == 14) throw QuitRequested{};
            if (++name_frames_ > 40) p.hold(key::enter);
            return;
        }
        // The generator is not called while the wait lasts; after it, about one pass in four acts.
        if (elapsed <= 200 || !chance(4)) return;
        if (s.menu_screen == 11) {
            ++game_overs;
            p.hold(key::enter);
            return;
        }
        if (s.menu_screen != 0) {
            p.hold(key::enter);
            return;
        }
        const bool paused = s.game_state == 3;
        // A pause mostly continues; now and then the game is left for a new one.
        if (!paused) pause_goal_ = 0;
        if (paused && pause_goal_ == 0) pause_goal_ = chance(4) ? 2 : 1;
        const bool leave = game_overs >= o_.games || (paused && o_.leave_when_paused);
        const int goal = leave ? 7 : (paused ? pause_goal_ : 2);
        // One step per action. The cursor is read again next time, so the bot needs no count of
        // its own presses.
        if (s.menu_cursor < goal) {
            p.hold(key::down);
        } else if (s.menu_cursor > goal) {
            p.hold(key::up);
        } else {
            p.hold(key::enter);
        }
    }
};

}  // namespace

// Runs the real start and main loop on a headless platform, with the recorder between it and the
// rules, and returns one entry for each finished game. The callbacks refer to locals of this
// function, so they are valid only while it runs.
std::vector<RecordedGame> drive(const DriveOptions& options) {
    HeadlessPlatform p;
    p.record_draws = false;
    // The table must be in place before start_up. Without one in the options it has ten entries of
    // score 0 with empty names.
    p.files["high.dat"] = options.table.empty()
                              ? std::string(
                                    "0\r\n\r\n0\r\n\r\n0\r\n\r\n0\r\n\r\n0\r\n\r\n"
                                    "0\r\n\r\n0\r\n\r\n0\r\n\r\n0\r\n\r\n0\r\n\r\n")
                              : options.table;
    GameSession s;
    std::vector<RecordedGame> games;
    bool special = false;
    replay::RecordingPlatform recorder(p, s, "test", [&](const replay::FinishedGame& g) {
        RecordedGame r;
        r.file = g.file;
        r.score = g.header.score;
        r.rows = g.header.rows;
        r.level = g.header.level;
        // A score table that differs between the game's start and its end means that this game got
        // into it.
        r.entered_table = g.start.score_values != g.end.score_values;
        r.special_stone = special;
        // Cleared for the next game of the same run.
        special = false;
        games.push_back(std::move(r));
    });
    Bot bot(options);
    p.on_present = [&](HeadlessPlatform& hp, std::int64_t frame) {
        bot.after_present(s, hp, frame);
        for (int a = 1; a <= 8; ++a) {
            // Gathered over all presents of a game, since a stone is in flight only for a while; a
            // code above 10 on any ring from 1 up sets it.
            for (int j = 1; j < k_rings; ++j) special |= s.incoming_grid[a][j][0] > 10;
        }
    };
    p.present_limit = 5'000'000;
    try {
        start_up(s, recorder);
        bot.active = true;
        run_main_loop(s, recorder);
    } catch (const QuitRequested&) {
    }
    // Called whether the loop returned or a quit was thrown, and before the unsaved state is
    // copied out.
    recorder.finish();
    if (options.unsaved) *options.unsaved = p.unsaved;
    return games;
}

}  // namespace tervik::testing
