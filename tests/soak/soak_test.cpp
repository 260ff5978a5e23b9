// The soak run: a random player drives the real main loop on the headless platform through
// many games (menus, pauses, game overs, name entry, quitting and starting the program again,
// every level up to 25) while the clock jumps about, and after every pass the whole record is
// checked for states that no game can reach. TERVIK_SOAK_PASSES sets the length of the run and
// TERVIK_SOAK_SEED replays another run; a failure names both, so it can be replayed exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

#include "core/game_session.h"
#include "core/shell/main_loop.h"
#include "core/shell/shell.h"
#include "platform/headless/headless_platform.h"
#include "resources/resources.h"

namespace tervik {
namespace {

constexpr std::int64_t k_default_passes = 200'000;
constexpr std::uint32_t k_default_seed = 20'240'611;
constexpr std::int32_t k_top_level = 25;

std::int64_t env_number(const char* name, std::int64_t fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    return std::strtoll(text, nullptr, 10);
}

struct Figures {
    std::int64_t passes = 0;
    std::int64_t presents = 0;
    std::int64_t games = 0;
    std::int64_t game_overs = 0;
    std::int64_t name_entries = 0;
    std::int64_t table_writes = 0;
    std::int64_t failed_writes = 0;
    std::int64_t program_starts = 0;
    std::int64_t pauses = 0;
    std::int64_t long_gaps = 0;
    std::int64_t clearings = 0;
    std::int64_t natural_level_ups = 0;
    std::int64_t freezes = 0;
    std::int64_t late_explosion_passes = 0;
    std::int32_t max_level = 0;
    std::int32_t max_score = 0;
    std::array<std::int64_t, k_top_level + 1> passes_at_level{};  // the last: 25 and above
    std::array<std::int64_t, 17> stones_landed{};  // by code, counted when they appear on a stack
};

// ---------------------------------------------------------------------------------------------
// The random player. It decides after every present what is held for the next frame, so the
// same code serves play frames, menu frames and the frames of the name entry.

class Player {
public:
    Player(std::mt19937& rng, Figures& figures) : rng_(rng), figures_(figures) {}

    bool active = false;     // off during start-up, whose captions need nothing
    bool text_pages = true;  // help and credits, which end the program without their texts
    double level_raise_chance = 0.0;

    void after_present(GameSession& s, HeadlessPlatform& p) {
        if (!active) return;
        step_clock(p);
        if (s.game_state == 1) {
            play_keys(p);
        } else if (s.game_state >= 2) {
            menu_keys(s, p);
        } else {
            p.held.clear();  // quitting: the last pass needs nothing
        }
        last_screen_ = s.game_state >= 2 ? s.menu_screen : -1;
    }

    bool chance(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_) == 0; }
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

private:
    std::mt19937& rng_;
    Figures& figures_;
    int menu_goal_ = 0;
    bool goal_paused_ = false;
    int last_screen_ = -1;
    int name_frames_ = 0;
    int name_enter_at_ = 0;

    // Frames mostly 16 ms apart, sometimes jittery or slow, now and then a long stall, as when
    // the machine sleeps or the window is dragged.
    void step_clock(HeadlessPlatform& p) {
        const int r = between(0, 1999);
        if (r < 3) {
            p.now += 5000;
            ++figures_.long_gaps;
        } else if (r < 60) {
            p.now += between(1, 80);
        } else if (r < 160) {
            p.now -= between(0, 10);  // a fast frame, still after the last one
        }
    }

    void play_keys(HeadlessPlatform& p) {
        p.release(key::escape);
        if (chance(8)) {
            p.held.clear();
            if (chance(3)) p.hold(key::left);
            if (chance(3)) p.hold(key::right);
            if (chance(4)) p.hold(key::space);
            // Keys that mean nothing in play, so that they are held when play hands over to the
            // menu (Enter held at the moment of game over leaves the game-over page at once).
            if (chance(25)) p.hold(key::up);
            if (chance(25)) p.hold(key::down);
            if (chance(25)) p.hold(key::enter);
        }
        if (chance(1500)) {
            p.hold(key::escape);
            ++figures_.pauses;
        }
        if (chance(20000)) p.focus_lost = true;
        // Typing during play must never reach a later name entry.
        if (chance(500)) p.typed.push_back(random_char());
    }

    void menu_keys(GameSession& s, HeadlessPlatform& p) {
        for (int k :
             {key::up, key::down, key::enter, key::left, key::right, key::space, key::escape}) {
            p.release(k);
        }
        if (s.menu_screen == 11 && last_screen_ != 11) ++figures_.game_overs;
        if (s.menu_screen == 12) {
            name_entry_keys(p);
            return;
        }
        name_frames_ = 0;

        const std::int32_t elapsed = p.now - s.menu_clock;
        if (elapsed <= 200) return;
        const bool paused = s.game_state == 3;
        switch (s.menu_screen) {
            case 0:
                main_menu_keys(s, p, paused);
                break;
            case 7:
                if (chance(10)) {
                    const std::array<int, 5> keys{key::up, key::down, key::left, key::right,
                                                  key::enter};
                    p.hold(keys[static_cast<std::size_t>(between(0, 4))]);
                }
                break;
            case 11:
                if (chance(8)) p.hold(key::enter);
                break;
            default:  // list, help, credits
                if (chance(15)) {
                    const int r = between(0, 9);
                    p.hold(r < 8 ? key::enter : (r == 8 ? key::up : key::down));
                }
                break;
        }
    }

    void main_menu_keys(GameSession& s, HeadlessPlatform& p, bool paused) {
        // A pause can turn into game over before the menu shows, so a goal is only good for
        // the state it was chosen in.
        if (menu_goal_ == 0 || goal_paused_ != paused) {
            menu_goal_ = choose_goal(paused);
            goal_paused_ = paused;
        }
        if (!chance(3)) return;  // a human takes a moment
        // The next menu pass clamps the cursor before it reads the keys.
        int cursor = std::clamp(s.menu_cursor, 1, 7);
        if (cursor < 2 && !paused) cursor = 2;
        if (chance(12)) {
            p.hold(chance(2) ? key::up : key::down);
        } else if (cursor < menu_goal_) {
            p.hold(key::down);
        } else if (cursor > menu_goal_) {
            p.hold(key::up);
        } else {
            p.hold(key::enter);
            menu_goal_ = 0;
        }
    }

    int choose_goal(bool paused) {
        const int r = between(0, 999);
        if (paused) {
            if (r < 750) return 1;              // continue
            if (r < 900) return 2;              // abandon the game for a new one
            if (r < 995) return random_page();  // look at a page, then decide again
            return 7;
        }
        if (r < 850) return 2;
        if (r < 975) return random_page();
        return 7;  // quit; the test then starts the program again
    }

    // Menu rows 3 to 6: high scores, options, help, credits.
    int random_page() { return text_pages ? between(3, 6) : between(3, 4); }

    void name_entry_keys(HeadlessPlatform& p) {
        if (name_frames_ == 0) {
            ++figures_.name_entries;
            // Often Enter comes back before the 300 ms that protect the entry have passed.
            name_enter_at_ = between(0, 90);
        }
        ++name_frames_;
        if (chance(3)) p.typed.push_back(random_char());
        if (name_frames_ >= name_enter_at_) p.hold(key::enter);
    }

    std::int32_t random_char() {
        static constexpr std::array<std::int32_t, 7> umlauts{0xE4, 0xF6, 0xFC, 0xC4,
                                                             0xD6, 0xDC, 0xDF};
        static constexpr std::array<std::int32_t, 5> wide{0x100, 0x20AC, 0x4E2D, 0xFFFD, 0x1F600};
        static constexpr std::array<std::int32_t, 5> controls{13, 10, 9, 1, 127};
        const int r = between(0, 99);
        if (r < 50) return between(32, 126);
        if (r < 65) return umlauts[static_cast<std::size_t>(between(0, 6))];
        if (r < 75) return wide[static_cast<std::size_t>(between(0, 4))];
        if (r < 88) return key::backspace;
        if (r < 95) return controls[static_cast<std::size_t>(between(0, 4))];
        return between(160, 255);
    }
};

// ---------------------------------------------------------------------------------------------
// The invariants.

std::string cell_name(const char* grid, int arm, int ring, int layer) {
    std::ostringstream out;
    out << grid << "[" << arm << "][" << ring << "][" << layer << "]";
    return out.str();
}

// Empty when the record is one a game can be in between two passes, else the first fault.
std::string record_fault(const GameSession& s) {
    auto in = [](std::int32_t v, std::int32_t lo, std::int32_t hi) { return v >= lo && v <= hi; };
    std::ostringstream out;

    for (int r = 0; r < k_rings; ++r) {
        for (int l = 0; l < 3; ++l) {
            if (s.stone_grid[0][r][l] != 0) return cell_name("stone_grid", 0, r, l) + " written";
        }
        for (int l = 0; l < 2; ++l) {
            if (s.incoming_grid[0][r][l] != 0) {
                return cell_name("incoming_grid", 0, r, l) + " written";
            }
        }
        if (s.burst_grid[0][r] != 0) return cell_name("burst_grid", 0, r, 0) + " written";
    }

    for (int a = 1; a <= 8; ++a) {
        for (int r = 0; r < k_rings; ++r) {
            const auto& cell = s.stone_grid[a][r];
            const std::int32_t code = cell[k_code];
            const std::int32_t mark = cell[k_mark];
            if (r == 0 && code != 1) out << "floor " << cell_name("stone_grid", a, r, 0);
            // Nothing flies beyond ring 11, so nothing can come to rest beyond it.
            if (!in(code, 0, r <= 11 ? 16 : 0))
                out << "code " << code << " in " << cell_name("stone_grid", a, r, 0);
            if (!in(cell[k_flash], 0, 1))
                out << "flash " << cell[k_flash] << " at " << cell_name("stone_grid", a, r, 2);
            // Marks live within a pass; only the explosion's late clear marks on rings 5 to 8
            // outlast it, and the radial pass's reads beyond the stack on rings 9 and 10.
            bool mark_ok = mark == 0;
            if (r >= 5 && r <= 8) mark_ok = mark == 0 || mark == k_clear_mark;
            if (r == 9 || r == 10)
                mark_ok = mark == 0 || mark == k_pair_mark || mark == k_clear_mark;
            if (!mark_ok) out << "mark " << mark << " at " << cell_name("stone_grid", a, r, 1);
            // Beyond the stack a stone is only ever placed onto another, and the game ends
            // before anything could take the one below away.
            if (r >= 10 && code > 0 && s.stone_grid[a][r - 1][k_code] == 0 && s.game_state != 0) {
                out << "stone at " << cell_name("stone_grid", a, r, 0) << " floats";
            }

            const std::int32_t flying = s.incoming_grid[a][r][0];
            const bool flight_ring = r >= 1 && r <= 11;
            if (!in(flying, 0, flight_ring ? 16 : 0))
                out << "code " << flying << " in " << cell_name("incoming_grid", a, r, 0);
            if (s.incoming_grid[a][r][1] != 0)
                out << cell_name("incoming_grid", a, r, 1) << " written";

            const std::int32_t burst = s.burst_grid[a][r];
            if (!in(burst, 0, r >= 1 && r <= 8 ? 5 : 0))
                out << "burst " << burst << " at " << cell_name("burst_grid", a, r, 0);
            if (out.tellp() > 0) return out.str();
        }
    }

    if (!in(s.rotation, 1, 8)) out << "rotation " << s.rotation;
    if (s.game_state != 0 && s.game_state != 1 && s.game_state != 3)
        out << "game_state " << s.game_state;
    if (s.game_state != 0 && s.menu_screen != 0)
        out << "menu_screen " << s.menu_screen << " in play";
    if (s.score < 0) out << "score " << s.score;
    if (s.level < 0) out << "level " << s.level;
    if (!in(s.rows_this_level, 0, 9)) out << "rows_this_level " << s.rows_this_level;
    if (s.rows_total < 0) out << "rows_total " << s.rows_total;
    for (std::int32_t flag : {s.cleared_flag, s.need_spawn, s.drop_lock, s.freeze_active,
                              s.turn_blocked, s.sound_on, s.music_on}) {
        if (!in(flag, 0, 1)) out << "a flag holds " << flag;
    }
    if (!in(s.background_choice, 1, 3)) out << "background_choice " << s.background_choice;
    if (!in(s.options_cursor, 1, 3)) out << "options_cursor " << s.options_cursor;
    for (std::size_t k = 0; k + 1 < 10; ++k) {
        if (s.score_values[k] > s.score_values[k + 1]) out << "table not ascending at entry " << k;
    }
    for (std::size_t k = 0; k < 10; ++k) {
        if (s.score_values[k] < 0) out << "negative table entry " << k;
        if (s.score_names[k].size() > 20) out << "name of entry " << k << " longer than 20";
        if (s.score_names[k].find_first_of(std::string_view("\n\0", 2)) != std::string::npos) {
            out << "name of entry " << k << " would break the file's lines";
        }
    }
    return out.str();
}

// high.dat must start with 20 lines that end in CR LF, score lines in decimal; whatever follows
// is an older file's tail. Empty when it does.
std::string high_dat_fault(const std::string& bytes) {
    std::size_t pos = 0;
    for (int line = 1; line <= 20; ++line) {
        const std::size_t lf = bytes.find('\n', pos);
        if (lf == std::string::npos) return "high.dat ends in line " + std::to_string(line);
        if (lf == pos || bytes[lf - 1] != '\r') {
            return "line " + std::to_string(line) + " of high.dat does not end in CR LF";
        }
        const std::string_view text(bytes.data() + pos, lf - 1 - pos);
        if (text.find('\0') != std::string_view::npos) {
            return "line " + std::to_string(line) + " of high.dat holds a zero byte";
        }
        const bool digits = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
            return c >= '0' && c <= '9';
        });
        if (line % 2 == 1 && !digits) {
            return "score line " + std::to_string(line) + " of high.dat is not a decimal number";
        }
        pos = lf + 1;
    }
    return {};
}

// The reader drops carriage returns, and a name typed with Enter in it keeps them in memory.
std::string without_cr(std::string name) {
    name.erase(std::remove(name.begin(), name.end(), '\r'), name.end());
    return name;
}

std::string readback_fault(const GameSession& s, const std::string& bytes) {
    HeadlessPlatform reader;
    reader.files[std::string(k_high_score_file)] = bytes;
    GameSession back;
    load_high_scores(back, reader);
    for (std::size_t k = 0; k < 10; ++k) {
        if (back.score_values[k] != s.score_values[k] ||
            back.score_names[k] != without_cr(s.score_names[k])) {
            return "high.dat entry " + std::to_string(k) + " reads back as " +
                   std::to_string(back.score_values[k]) + " '" + back.score_names[k] +
                   "', the table holds " + std::to_string(s.score_values[k]) + " '" +
                   s.score_names[k] + "'";
        }
    }
    return {};
}

// A table as a player might find it on disk: ascending, names in Latin-1 up to 20 bytes, and
// sometimes long names or leftover lines that a shorter table written later leaves behind.
std::string random_table_file(Player& rnd) {
    std::array<std::int32_t, 10> scores{};
    static constexpr std::array<int, 4> tops{0, 3000, 30000, 300000};
    const int top = tops[static_cast<std::size_t>(rnd.between(0, 3))];
    for (auto& v : scores) v = rnd.between(0, top);
    std::sort(scores.begin(), scores.end());
    std::string out;
    for (std::int32_t v : scores) {
        out += std::to_string(v) + "\r\n";
        const int length = rnd.chance(3) ? 20 : rnd.between(0, 20);
        for (int i = 0; i < length; ++i) {
            out +=
                static_cast<char>(rnd.chance(5) ? rnd.between(0xC0, 0xFF) : rnd.between(32, 126));
        }
        out += "\r\n";
    }
    if (rnd.chance(4)) out += "old tail line\r\n123\r\nmore of an old file\r\n";
    return out;
}

// ---------------------------------------------------------------------------------------------

std::array<std::int32_t, 17> stone_counts(const GameSession& s) {
    std::array<std::int32_t, 17> counts{};
    for (int a = 1; a <= 8; ++a) {
        for (int r = 1; r < k_rings; ++r) {
            const std::int32_t code = s.stone_grid[a][r][k_code];
            if (code >= 0 && code <= 16) ++counts[static_cast<std::size_t>(code)];
        }
    }
    return counts;
}

bool has_ninth_stone(const GameSession& s) {
    for (int a = 1; a <= 8; ++a) {
        if (s.stone_grid[a][9][k_code] > 0) return true;
    }
    return false;
}

bool has_late_marks(const GameSession& s) {
    for (int a = 1; a <= 8; ++a) {
        for (int r = 5; r <= 8; ++r) {
            if (s.stone_grid[a][r][k_mark] == k_clear_mark) return true;
        }
    }
    return false;
}

void print_figures(const Figures& f, std::uint32_t seed, double seconds) {
    std::printf("soak: seed %u, %lld passes (%lld presents) in %.1f s\n", seed,
                static_cast<long long>(f.passes), static_cast<long long>(f.presents), seconds);
    std::printf(
        "soak: %lld program starts, %lld games, %lld game overs, %lld name entries, "
        "%lld table writes (%lld refused), %lld pauses, %lld long clock gaps\n",
        static_cast<long long>(f.program_starts), static_cast<long long>(f.games),
        static_cast<long long>(f.game_overs), static_cast<long long>(f.name_entries),
        static_cast<long long>(f.table_writes), static_cast<long long>(f.failed_writes),
        static_cast<long long>(f.pauses), static_cast<long long>(f.long_gaps));
    std::printf(
        "soak: %lld clearings, %lld level-ups earned, max level %d, max score %d, "
        "%lld freezes, %lld passes with late explosion marks\n",
        static_cast<long long>(f.clearings), static_cast<long long>(f.natural_level_ups),
        f.max_level, f.max_score, static_cast<long long>(f.freezes),
        static_cast<long long>(f.late_explosion_passes));
    std::printf("soak: stones landed by code:");
    for (std::size_t c = 1; c <= 16; ++c) {
        std::printf(" %zu:%lld", c, static_cast<long long>(f.stones_landed[c]));
    }
    std::printf("\nsoak: passes by level:");
    for (std::size_t l = 0; l <= k_top_level; ++l) {
        std::printf(" %zu:%lld", l, static_cast<long long>(f.passes_at_level[l]));
    }
    std::printf("\n");
}

TEST(Soak, RandomPlayKeepsEveryInvariant) {
    const std::int64_t passes = env_number("TERVIK_SOAK_PASSES", k_default_passes);
    const auto seed = static_cast<std::uint32_t>(env_number("TERVIK_SOAK_SEED", k_default_seed));
    std::mt19937 rng(seed);
    Figures figures;
    Player player(rng, figures);
    player.text_pages = resources::find(k_help_text_path) && resources::find(k_credits_text_path);
    if (!player.text_pages)
        std::printf("soak: no embedded texts, so help and credits are left out\n");

    HeadlessPlatform p;
    p.record_draws = false;
    p.files[std::string(k_high_score_file)] = random_table_file(player);
    auto s = std::make_unique<GameSession>();
    p.on_present = [&](HeadlessPlatform& hp, std::int64_t) { player.after_present(*s, hp); };

    std::string file_seen;      // high.dat as last checked
    bool file_is_table = true;  // false after a write was refused, until the next one lands
    std::size_t warnings_seen = 0;
    std::int32_t previous_spawn_clock = -1;
    std::int32_t previous_rows = 0;
    std::int32_t previous_freeze = 0;
    auto previous_stones = stone_counts(*s);

    auto boot = [&] {
        s = std::make_unique<GameSession>();
        player.active = false;
        start_up(*s, p);
        player.active = true;
        ++figures.program_starts;
        file_seen = p.files[std::string(k_high_score_file)];
        file_is_table = true;
        previous_spawn_clock = -1;
        previous_stones = stone_counts(*s);
    };
    boot();

    const auto started = std::chrono::steady_clock::now();
    for (std::int64_t pass = 0; pass < passes; ++pass) {
        if (s->game_state == 1 && s->level < k_top_level &&
            std::bernoulli_distribution(player.level_raise_chance)(rng)) {
            s->level = std::min(k_top_level, s->level + player.between(1, 8));
        }
        const std::int32_t level_before = s->level;
        const bool ninth_stone = s->game_state != 0 && has_ninth_stone(*s);
        const std::int64_t game_overs_before = figures.game_overs;

        // No pass, however long its menu loop, may present this many frames.
        p.present_limit = p.presents + 100'000;
        try {
            run_pass(*s, p);
        } catch (const std::exception& e) {
            FAIL() << "seed " << seed << ", pass " << pass << ": " << e.what() << " (game_state "
                   << s->game_state << ", menu_screen " << s->menu_screen << ", menu_cursor "
                   << s->menu_cursor << ", clock " << p.now << ", menu_clock " << s->menu_clock
                   << ")";
        }
        figures.passes = pass + 1;
        ASSERT_TRUE(!ninth_stone || figures.game_overs > game_overs_before)
            << "seed " << seed << ", pass " << pass << ": a ninth stone did not end the game";

        const std::string fault = record_fault(*s);
        ASSERT_TRUE(fault.empty()) << "seed " << seed << ", pass " << pass << ": " << fault;

        const std::string& file = p.files[std::string(k_high_score_file)];
        if (p.warnings.size() > warnings_seen) {
            figures.failed_writes += static_cast<std::int64_t>(p.warnings.size() - warnings_seen);
            warnings_seen = p.warnings.size();
            file_is_table = false;
        }
        const bool file_changed = file != file_seen;
        if (file_changed) {
            ++figures.table_writes;
            file_seen = file;
            file_is_table = true;
            const std::string format = high_dat_fault(file);
            ASSERT_TRUE(format.empty()) << "seed " << seed << ", pass " << pass << ": " << format;
        }
        if (file_is_table && (file_changed || pass % 64 == 0)) {
            const std::string back = readback_fault(*s, file);
            ASSERT_TRUE(back.empty()) << "seed " << seed << ", pass " << pass << ": " << back;
        }

        // Figures.
        if (s->spawn_clock == 0 && previous_spawn_clock != 0 && s->game_state != 0) {
            ++figures.games;  // only the pass that starts a game leaves the spawn gate at 0
            player.level_raise_chance = player.chance(3) ? 0.0 : 1.0 / 1500.0;
            p.writes_fail = player.chance(6);  // a full or read-only disk for this game
            previous_rows = 0;
        }
        previous_spawn_clock = s->spawn_clock;
        // The player raises the level only between passes, so a rise inside one was earned.
        if (s->level > level_before) ++figures.natural_level_ups;
        if (s->rows_total > previous_rows) figures.clearings += s->rows_total - previous_rows;
        previous_rows = s->rows_total;
        figures.max_level = std::max(figures.max_level, s->level);
        figures.max_score = std::max(figures.max_score, s->score);
        if (s->game_state != 0) {
            ++figures.passes_at_level[static_cast<std::size_t>(std::min(s->level, k_top_level))];
        }
        if (s->freeze_active == 1 && previous_freeze == 0) ++figures.freezes;
        previous_freeze = s->freeze_active;
        if (has_late_marks(*s)) ++figures.late_explosion_passes;
        const auto stones = stone_counts(*s);
        for (std::size_t c = 1; c <= 16; ++c) {
            if (stones[c] > previous_stones[c])
                figures.stones_landed[c] += stones[c] - previous_stones[c];
        }
        previous_stones = stones;
        if (p.sounds.size() > 4096) p.sounds.clear();

        if (s->game_state == 0) {
            // The player quit: start the program again on the same disk, now and then after
            // the table was replaced. Otherwise the new run must find the table of the old one.
            const bool replaced = player.chance(2);
            if (replaced) p.files[std::string(k_high_score_file)] = random_table_file(player);
            const bool table_kept = !replaced && file_is_table;
            const GameSession before = *s;
            boot();
            for (std::size_t k = 0; table_kept && k < 10; ++k) {
                ASSERT_EQ(s->score_values[k], before.score_values[k]) << "seed " << seed;
                ASSERT_EQ(s->score_names[k], without_cr(before.score_names[k])) << "seed " << seed;
            }
        }
    }
    figures.presents = p.presents;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    print_figures(figures, seed, seconds);

    // A driver that got stuck in one place would pass every check above; make sure it played.
    if (passes >= k_default_passes) {
        EXPECT_GT(figures.games, 1);
        EXPECT_GT(figures.game_overs, 0);
        EXPECT_GT(figures.name_entries, 0);
        EXPECT_GT(figures.clearings, 0);
        EXPECT_GT(figures.program_starts, 1);
    }
}

}  // namespace
}  // namespace tervik
