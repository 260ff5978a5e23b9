#include <gtest/gtest.h>

#include "core/line_io.h"
#include "core/shell/shell.h"
#include "support/session_fixture.h"

namespace tervik {
namespace {

using testing::SessionTest;
using testing::table_file;
using Scores = std::array<std::int32_t, 10>;

TEST(ParseScoreLine, CountsDigitsByTheirPlaceFromTheEnd) {
    const std::pair<std::string_view, std::int32_t> cases[] = {
        {"1234", 1234},
        {"-50", 50},
        {"12a", 120},
        {" 42", 42},
        {"", 0},
        {"0", 0},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},  // held at the largest value
        {"9999999999", 2147483647},
        {"12345678901", 2147483647},  // the 11th digit is ignored, the rest is too large
        {"100000000000005", 5},       // digits ten or more places from the end count nothing
        {"x1000000000", 1000000000},
        {"\xff\x80"
         "7",
         7},
    };
    for (const auto& [line, value] : cases) {
        EXPECT_EQ(parse_score_line(line), value) << '"' << line << '"';
    }
}

// A browser tab closed: the program is gone with no chance to save.
struct Vanished {};

class HighScoreTest : public SessionTest {
protected:
    // How the name entry ends: Enter, the window closed, or the program simply gone.
    enum class End { enter, quit, vanish };
    // Game over with `score`, then through the menu to the list; `name` typed in the entry, which
    // ends as `end` says.
    void finish_game(std::int32_t score, std::u32string name, End end = End::enter) {
        s.score = score;
        s.game_state = 4;
        s.menu_screen = 0;
        s.menu_clock = p.now;
        run_menu_pass(s, p);  // the game-over page
        ASSERT_EQ(s.menu_screen, 11);
        p.now += 300;
        p.hold(key::enter);
        run_menu_pass(s, p);  // Enter leaves it
        ASSERT_EQ(s.menu_screen, 12);
        p.release(key::enter);
        // Type during the entry, then hold Enter long after.
        p.present_limit = p.presents + 1000;
        p.on_present = [name, end, typed = false](HeadlessPlatform& hp, std::int64_t) mutable {
            if (!typed) {
                hp.type(name);
                typed = true;
            } else if (hp.typed.empty()) {
                hp.now += 400;
                if (end == End::quit) throw QuitRequested{};
                if (end == End::vanish) throw Vanished{};
                hp.hold(key::enter);
            }
        };
        if (end == End::quit) {
            EXPECT_THROW(run_menu_pass(s, p), QuitRequested);
        } else if (end == End::vanish) {
            EXPECT_THROW(run_menu_pass(s, p), Vanished);
        } else {
            run_menu_pass(s, p);
            EXPECT_EQ(s.menu_screen, 5);
        }
        p.on_present = nullptr;
        p.release(key::enter);
    }
    Scores scores() const { return s.score_values; }
};

TEST_F(HighScoreTest, QualifyingScoresGoToTheirPlaceAndTheFileIsWritten) {
    struct Case {
        const char* what;
        Scores table;
        std::int32_t score;
        bool enters;
        Scores after;
        std::size_t slot;
    };
    const Case cases[] = {
        {"ten zeros and score 0 goes to the top",
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         0,
         true,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         9},
        {"between entries 8 and 9",
         {1, 2, 3, 4, 5, 6, 7, 8, 100, 900},
         500,
         true,
         {2, 3, 4, 5, 6, 7, 8, 100, 500, 900},
         8},
        {"below entry 0",
         {10, 20, 30, 40, 50, 60, 70, 80, 90, 99},
         9,
         false,
         {10, 20, 30, 40, 50, 60, 70, 80, 90, 99},
         0},
        {"equal to several goes above them",
         {10, 20, 50, 50, 50, 60, 70, 80, 90, 99},
         50,
         true,
         {20, 50, 50, 50, 50, 60, 70, 80, 90, 99},
         4},
        {"equal to the lowest pushes it out",
         {10, 20, 30, 40, 50, 60, 70, 80, 90, 99},
         10,
         true,
         {10, 20, 30, 40, 50, 60, 70, 80, 90, 99},
         0},
    };
    for (const Case& c : cases) {
        p = HeadlessPlatform();
        s = GameSession();
        boot(table_file(c.table, "old"));
        const std::string before = p.files["high.dat"];
        finish_game(c.score, U"Neu");
        EXPECT_EQ(scores(), c.after) << c.what;
        if (c.enters) {
            EXPECT_EQ(s.score_names[c.slot], "Neu") << c.what;
            EXPECT_EQ(p.files["high.dat"], high_score_file_bytes(s)) << c.what;
            // Entries above the new one keep their names, the ones below moved down.
            for (std::size_t k = 0; k < 10; ++k) {
                if (k != c.slot) EXPECT_EQ(s.score_names[k], "old") << c.what << " entry " << k;
            }
        } else {
            EXPECT_EQ(p.files["high.dat"], before) << c.what << ": the file is not touched";
        }
    }
}

TEST_F(HighScoreTest, TwoGamesInOneRunKeepTheTableAscending) {
    boot(table_file({100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}, "x"));
    finish_game(650, U"Erste");
    finish_game(250, U"Zweite");
    EXPECT_EQ(scores(), (Scores{250, 300, 400, 500, 600, 650, 700, 800, 900, 1000}));
    EXPECT_EQ(s.score_names[0], "Zweite");
    EXPECT_EQ(s.score_names[5], "Erste");
    // The file on "disk" reads back as the same table.
    GameSession again;
    load_high_scores(again, p);
    EXPECT_EQ(again.score_values, s.score_values);
    EXPECT_EQ(again.score_names, s.score_names);
}

TEST_F(HighScoreTest, TypedNamesAreLatin1AndLimitedTo20) {
    struct Case {
        const char* what;
        std::u32string typed;
        std::string stored;
    };
    const Case cases[] = {
        {"umlauts become single bytes", U"Jörg Äß", "J\xf6rg \xc4\xdf"},
        {"25 characters keep the first 20", U"abcdefghijklmnopqrstuvwxy", "abcdefghijklmnopqrst"},
        {"backspace at 20 leaves 19", U"abcdefghijklmnopqrst\b", "abcdefghijklmnopqrs"},
        {"backspace on nothing stays empty", U"\b\bA", "A"},
        {"an empty name is stored empty", U"", ""},
        {"line feeds and characters past Latin-1 are not taken", U"a\nb€c\u4e2d", "abc"},
        {"a typed Enter is kept like any other character", U"a\rb", "a\rb"},
    };
    for (const Case& c : cases) {
        p = HeadlessPlatform();
        s = GameSession();
        boot();
        finish_game(5, c.typed);
        EXPECT_EQ(s.score_names[9], c.stored) << c.what;
    }
}

TEST_F(HighScoreTest, TheGameOverEnterCannotEndTheNameEntry) {
    boot();
    s.score = 10;
    s.menu_screen = 12;
    s.menu_clock = p.now;
    // Held from the game-over page on (the entry's flush forgets it, the key repeat brings it
    // back).
    p.present_limit = p.presents + 100;
    p.on_present = [](HeadlessPlatform& hp, std::int64_t) { hp.hold(key::enter); };
    std::int32_t elapsed = 16;
    record_high_score(s, p, elapsed);
    // It ends once more than 300 ms have passed since the page was left.
    EXPECT_EQ(elapsed, -1);
    EXPECT_EQ(s.menu_screen, 5);
    EXPECT_GE(p.now - s.menu_clock, 300);
    EXPECT_LE(p.now - s.menu_clock, 316 + 16);
}

// The window closed, or a SIGTERM, SIGINT or SIGHUP, while the player types: the platform throws
// QuitRequested, and the table must be saved just as Enter would have saved it.
TEST_F(HighScoreTest, QuittingDuringTheNameEntrySavesAsEnterWould) {
    const std::string table = table_file({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "old");
    for (const std::u32string typed : {U"Ann\bna", U""}) {
        p = HeadlessPlatform();
        s = GameSession();
        boot(table);
        finish_game(6, typed);
        const std::string with_enter = p.files["high.dat"];
        ASSERT_NE(with_enter, table);

        p = HeadlessPlatform();
        s = GameSession();
        boot(table);
        finish_game(6, typed, End::quit);
        EXPECT_EQ(p.files["high.dat"], with_enter);
    }

    // A quit anywhere before the entry (here on the game-over page) leaves the file alone.
    p = HeadlessPlatform();
    s = GameSession();
    boot(table);
    s.score = 6;
    s.game_state = 4;
    s.menu_screen = 0;
    p.on_present = [](HeadlessPlatform&, std::int64_t) { throw QuitRequested{}; };
    EXPECT_THROW(run_menu_pass(s, p), QuitRequested);
    EXPECT_EQ(p.files["high.dat"], table);
}

// A closed browser tab gives the game no chance to save: the table it would have saved, with
// the name as typed so far, must have been noted aside before the end, after the last change.
TEST_F(HighScoreTest, TheTableAsTypedSoFarIsNotedBeforeAnyEnd) {
    const std::string table = table_file({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "old");
    for (const std::u32string typed : {U"Ann\bna", U"", U"J\u00f6rg\b\b"}) {
        p = HeadlessPlatform();
        s = GameSession();
        boot(table);
        finish_game(6, typed);
        const std::string with_enter = high_score_file_bytes(s);

        p = HeadlessPlatform();
        s = GameSession();
        boot(table);
        finish_game(6, typed, End::vanish);
        EXPECT_EQ(p.unsaved["high.dat"], with_enter);
        EXPECT_EQ(p.files["high.dat"], table) << "nothing was saved";
    }
}

// Two copies of the game (browser tabs) saving one table: what the other saved meanwhile stays.
TEST(MergeHighScoreTables, KeepsWhatAnotherCopySavedMeanwhile) {
    const std::string base = table_file({10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, "alt");
    // This copy's game of 55 for "Ich", as the game writes it.
    const std::string mine =
        "20\r\nalt\r\n30\r\nalt\r\n40\r\nalt\r\n50\r\nalt\r\n55\r\nIch\r\n"
        "60\r\nalt\r\n70\r\nalt\r\n80\r\nalt\r\n90\r\nalt\r\n100\r\nalt\r\n";
    // The other copy's 95 for "Du", saved since this one read the table.
    const std::string theirs =
        "20\r\nalt\r\n30\r\nalt\r\n40\r\nalt\r\n50\r\nalt\r\n60\r\nalt\r\n"
        "70\r\nalt\r\n80\r\nalt\r\n90\r\nalt\r\n95\r\nDu\r\n100\r\nalt\r\n";
    const std::string both =
        "30\r\nalt\r\n40\r\nalt\r\n50\r\nalt\r\n55\r\nIch\r\n60\r\nalt\r\n"
        "70\r\nalt\r\n80\r\nalt\r\n90\r\nalt\r\n95\r\nDu\r\n100\r\nalt\r\n";
    struct Case {
        const char* what;
        std::string stored, base, mine, want;
    };
    const std::string tail = "leftover of a longer file\r\n";
    const Case cases[] = {
        {"nobody else saved: exactly mine", base, base, mine, mine},
        {"nobody else saved, a longer old file keeps its tail", base + tail, base + tail, mine,
         mine + tail},
        {"merged, the stored file's lines past the table stay", theirs + tail, base, mine,
         both + tail},
        {"the other's entry and mine both stay", theirs, base, mine, both},
        {"the same the other way round", mine, base, theirs, both},
        {"this save already reached the file once: not added twice", both, base, mine, both},
        {"mine added nothing: the stored table as it is", theirs, base, base, theirs},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(merge_high_score_tables(c.stored, c.base, c.mine), c.want) << c.what;
    }
}

TEST(MergeHighScoreTables, ANewEntryRanksAboveStoredOnesOfEqualScore) {
    const std::string base = table_file({10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, "alt");
    const std::string theirs = table_file({20, 30, 40, 50, 60, 70, 80, 90, 95, 100}, "alt");
    // Mine: 50 for "Neu", above the stored 50 as the game places it.
    const std::string mine =
        "20\r\nalt\r\n30\r\nalt\r\n40\r\nalt\r\n50\r\nalt\r\n50\r\nNeu\r\n"
        "60\r\nalt\r\n70\r\nalt\r\n80\r\nalt\r\n90\r\nalt\r\n100\r\nalt\r\n";
    const std::string merged = merge_high_score_tables(theirs, base, mine);
    EXPECT_EQ(merged,
              "30\r\nalt\r\n40\r\nalt\r\n50\r\nalt\r\n50\r\nNeu\r\n60\r\nalt\r\n"
              "70\r\nalt\r\n80\r\nalt\r\n90\r\nalt\r\n95\r\nalt\r\n100\r\nalt\r\n");
}

TEST_F(HighScoreTest, AnUnwritableFileKeepsTheTableInMemoryAndSaysSo) {
    boot(table_file({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    p.writes_fail = true;
    finish_game(50, U"Max");
    EXPECT_EQ(s.score_values[9], 50);
    ASSERT_EQ(p.warnings.size(), 1u);
}

TEST_F(HighScoreTest, ShortFilesReadAsZerosAndLongerTailsSurvive) {
    boot("700\r\nAnna\r\n800\r\n");
    EXPECT_EQ(s.score_values[0], 700);
    EXPECT_EQ(s.score_names[0], "Anna");
    EXPECT_EQ(s.score_values[1], 800);
    EXPECT_EQ(s.score_names[1], "");
    EXPECT_EQ(s.score_values[9], 0);

    // A file whose names were longer keeps its leftover bytes after line 20.
    p = HeadlessPlatform();
    s = GameSession();
    const std::string long_file =
        table_file({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "a rather long old name");
    boot(long_file);
    finish_game(3, U"Bo");
    const std::string& file = p.files["high.dat"];
    EXPECT_EQ(file.size(), long_file.size());
    EXPECT_EQ(file.substr(0, high_score_file_bytes(s).size()), high_score_file_bytes(s));
    GameSession again;
    load_high_scores(again, p);
    EXPECT_EQ(again.score_values, s.score_values);
    EXPECT_EQ(again.score_names, s.score_names);
}

TEST_F(HighScoreTest, ThePageListsTheBestAtTheTop) {
    boot(table_file({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "N"));
    p.draws.clear();
    draw_high_score_page(s, p);
    ASSERT_EQ(p.draws.size(), 11u);
    EXPECT_EQ(p.draws[0].picture, Picture::g_highscore);
    EXPECT_EQ(p.draws[0].x, 400);
    EXPECT_EQ(p.draws[0].y, 80);
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(p.draws[1 + k].text, std::to_string(k + 1) + " N");
        EXPECT_EQ(p.draws[1 + k].x, 350);
        EXPECT_EQ(p.draws[1 + k].y, 450 - 30 * k);
    }
}

}  // namespace
}  // namespace tervik
