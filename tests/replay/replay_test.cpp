// Recording and replaying: the file's strict reader, games recorded on the real rules that must
// replay to their recorded end, where a replay says it parts, and which files are kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <type_traits>
#include <utility>

#include "core/shell/main_loop.h"
#include "golden_games.h"
#include "platform/command_line.h"
#include "platform/headless/headless_platform.h"
#include "platform/language/translating_platform.h"
#include "platform/replay/convert.h"
#include "platform/replay/replay_files.h"
#include "platform/replay/replay_format.h"
#include "platform/replay/replay_platform.h"
#include "redrawing_platform.h"
#include "replay_driver.h"

namespace tervik {
namespace {

using namespace replay;
using testing::drive;
using testing::DriveOptions;
using testing::RecordedGame;

Outcome verify(const std::string& file, const Rules& rules = {}) {
    std::string error;
    const auto recording = decode_file(file, error);
    if (!recording) return Outcome{Outcome::End::parted, error};
    HeadlessPlatform headless;
    headless.record_draws = false;
    return play_recording(*recording, headless, Mode::verify, rules);
}

// The rules of this build, drawing more in every pass than they do.
void redrawn_rules(GameSession& s, Platform& p) {
    testing::RedrawingPlatform redrawing(p);
    run_main_loop(s, redrawing);
}

std::string golden_file(const std::string& name) {
    std::string error;
    const std::string path = std::string(TERVIK_SOURCE_DIR) + "/tests/replay/golden/" + name;
    auto bytes = read_whole_file(path, 1 << 20, error);
    EXPECT_TRUE(bytes) << path << ": " << error;
    return bytes.value_or("");
}

TEST(ReplayCoder, NumbersAndBitsComeBackAsWritten) {
    // Clock steps, hashes and the extremes a difference of two 32-bit numbers can reach.
    const std::vector<std::int32_t> values{0,
                                           16,
                                           17,
                                           16,
                                           0,
                                           -1,
                                           1,
                                           255,
                                           256,
                                           -256,
                                           5000,
                                           std::numeric_limits<std::int32_t>::max(),
                                           std::numeric_limits<std::int32_t>::min(),
                                           0,
                                           17};
    RangeEncoder e;
    StreamCoder<RangeEncoder> out(e);
    std::mt19937 rng(7);
    std::vector<bool> keys;
    for (const auto v : values) {
        out.millis(v);
        out.number(v);
        const bool k = rng() % 5 == 0;
        keys.push_back(k);
        out.key_down(key::space, k);
        out.end_pass();
    }
    out.text("Jörg\n\0x");
    const std::string bytes = e.finish();

    RangeDecoder d(bytes);
    StreamCoder<RangeDecoder> in(d);
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(in.millis(0), values[i]) << i;
        EXPECT_EQ(in.number(0), values[i]) << i;
        EXPECT_EQ(in.key_down(key::space, false), keys[i]) << i;
        in.end_pass();
    }
    EXPECT_EQ(in.text({}), std::string("Jörg\n\0x"));
    EXPECT_FALSE(d.damaged || d.overrun());
}

TEST(ReplayCoder, TheStartingSnapshotCarriesEveryFieldOfTheRecord) {
    // Every field a value of its own, the generator and the table's names included: a field the
    // snapshot left out would come back as its default.
    GameSession s;
    std::int32_t next = -5000;
    visit_fields(s, [&next](const char*, auto& v, Bounds) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) {
            v = "N\xe4me " + std::to_string(next++);
        } else if constexpr (std::is_same_v<T, ParkMiller>) {
            v = ParkMiller(123456789);
        } else {
            v = next;
            next += 7919;
        }
    });
    GameSession written = s;
    RangeEncoder e;
    StreamCoder<RangeEncoder>(e).session(written);
    const std::string bytes = e.finish();

    GameSession read;
    RangeDecoder d(bytes);
    StreamCoder<RangeDecoder>(d).session(read);
    EXPECT_FALSE(d.damaged || d.overrun());
    // Both records flattened by the visitor, field by field in the same order.
    std::vector<std::string> mine, theirs, differ;
    const auto flatten = [](std::vector<std::string>& out) {
        return [&out](const char* name, const auto& v, Bounds) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                out.push_back(std::string(name) + "=" + v);
            } else if constexpr (std::is_same_v<T, ParkMiller>) {
                out.push_back(std::string(name) + "=" + std::to_string(v.state()));
            } else {
                out.push_back(std::string(name) + "=" + std::to_string(v));
            }
        };
    };
    visit_fields(std::as_const(s), flatten(mine));
    visit_fields(std::as_const(read), flatten(theirs));
    ASSERT_EQ(mine.size(), theirs.size());
    for (std::size_t i = 0; i < mine.size(); ++i) {
        if (mine[i] != theirs[i]) differ.push_back(mine[i] + " came back as " + theirs[i]);
    }
    EXPECT_EQ(differ, std::vector<std::string>{});
}

TEST(ReplayCoder, AStartTheRulesCouldNotHaveMadeIsRefused) {
    // A game in play as a new game leaves it, then one field at a time out of its range.
    const auto start = [] {
        GameSession s;
        s.game_state = 1;
        s.colour_range = 4;
        s.incoming_limit = 1;
        return s;
    };
    const struct {
        const char* what;
        std::function<void(GameSession&)> spoil;
        bool refused;
    } cases[] = {
        {"as it is", [](GameSession&) {}, false},
        {"generator at zero", [](GameSession& s) { s.generator = ParkMiller(0); }, true},
        {"a stone past the colours", [](GameSession& s) { s.stone_grid[3][4][k_code] = 17; }, true},
        {"a name too long", [](GameSession& s) { s.score_names[2] = std::string(256, 'x'); }, true},
        {"the menu showing", [](GameSession& s) { s.game_state = 2; }, true},
        {"rotation 9", [](GameSession& s) { s.rotation = 9; }, true},
    };
    for (const auto& c : cases) {
        GameSession s = start();
        c.spoil(s);
        RangeEncoder e;
        StreamCoder<RangeEncoder>(e).session(s);
        Header h;
        h.passes = 1;
        h.end = End::cut;
        const Outcome o = verify(encode_file(h, e.finish()));
        const bool refused =
            o.message.find("beginnt nicht, wie ein Spiel beginnen kann") != std::string::npos;
        EXPECT_EQ(refused, c.refused) << c.what << ": " << o.message;
    }
}

class RecordedGames : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        DriveOptions o;
        o.seed = 11;
        o.games = 3;
        o.pause_chance = 900;
        games_ = new std::vector<RecordedGame>(drive(o));
    }
    static void TearDownTestSuite() { delete games_; }
    static std::vector<RecordedGame>* games_;
};
std::vector<RecordedGame>* RecordedGames::games_ = nullptr;

TEST_F(RecordedGames, EveryGameReplaysToItsRecordedEnd) {
    ASSERT_GE(games_->size(), 3u);
    for (const auto& g : *games_) {
        const Outcome o = verify(g.file);
        ASSERT_EQ(o.end, Outcome::End::as_recorded) << o.message;
        EXPECT_EQ(result_line(o), "score " + std::to_string(g.score) + " rows " +
                                      std::to_string(g.rows) + " level " + std::to_string(g.level));
    }
    // The table of zeros was entered, so a name was typed; and rows were cleared.
    EXPECT_TRUE(
        std::any_of(games_->begin(), games_->end(), [](const auto& g) { return g.entered_table; }));
    EXPECT_TRUE(
        std::any_of(games_->begin(), games_->end(), [](const auto& g) { return g.rows > 0; }));
}

TEST_F(RecordedGames, TheReaderRefusesEveryDamagedOrForeignFile) {
    const std::string good = games_->front().file;
    std::string error;
    ASSERT_TRUE(decode_file(good, error)) << error;

    Header other_rules = decode_file(good, error)->header;
    other_rules.rules_version = k_rules_version + 1;
    other_rules.game_version = "9.9";
    Header other_format = other_rules;
    other_format.format_version = k_format_version + 1;
    std::string flipped = good;
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x10);

    const struct {
        const char* what;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"empty", "", "keine Aufzeichnung von Tervik"},
        {"a table", "100\r\nJörg\r\n", "keine Aufzeichnung von Tervik"},
        {"header only", good.substr(0, 40), "abgeschnitten"},
        {"cut in the stream", good.substr(0, good.size() - 10), "abgeschnitten"},
        {"one byte short", good.substr(0, good.size() - 1), "abgeschnitten"},
        {"a byte flipped", flipped, "Prüfsumme"},
        {"bytes after the end", good + "x", "nach ihrem Ende"},
        {"other format", encode_file(other_format, "abc"), "im Format 3;"},
        {"other rules", encode_file(other_rules, decode_file(good, error)->payload),
         "Tervik 9.9, dessen Regeln"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(decode_file(c.bytes, why)) << c.what;
        EXPECT_NE(why.find(c.says), std::string::npos) << c.what << ": " << why;
    }
    // Every cut is refused, never read as a shorter game.
    for (std::size_t n = 0; n < good.size(); n += 7) {
        std::string why;
        EXPECT_FALSE(decode_file(good.substr(0, n), why)) << n;
    }
}

TEST(ReplayParting, ARuleChangeIsReportedByPassAndField) {
    // A change to the score behind the rules' back in pass 300 stands for a rule that scores
    // differently: the replay, which lacks it, must part there and name the score.
    DriveOptions o;
    o.seed = 5;
    o.meddle = [](GameSession& s, std::int64_t frame) {
        if (s.game_state == 1 && frame == 700) s.score += 7;
    };
    const auto games = drive(o);
    ASSERT_EQ(games.size(), 1u);
    const Outcome out = verify(games[0].file);
    ASSERT_EQ(out.end, Outcome::End::parted);
    EXPECT_NE(out.message.find("score: aufgezeichnet"), std::string::npos) << out.message;
    EXPECT_NE(out.message.find("in Durchgang "), std::string::npos) << out.message;
}

TEST(ReplayBoundaries, QuitAndNewGameFromThePauseMenuEachEndARecording) {
    // Many pauses: some continue, and the player leaves paused games for new ones and, at the
    // end, quits from the menu. Each game, however it ended, replays.
    DriveOptions o;
    o.seed = 3;
    o.games = 2;
    o.pause_chance = 300;
    const auto games = drive(o);
    ASSERT_GE(games.size(), 3u);  // the two that ended and at least one left for a new game
    for (const auto& g : games) {
        const Outcome out = verify(g.file);
        EXPECT_EQ(out.end, Outcome::End::as_recorded) << out.message;
        // However it ended, the shell said so: no recording merely stops.
        std::string error;
        EXPECT_EQ(decode_file(g.file, error)->header.end, End::announced);
    }
}

TEST(ReplayBoundaries, LeavingTheProgramFromThePauseMenuEndsTheGameAsAnnounced) {
    DriveOptions o;
    o.seed = 3;
    o.pause_chance = 300;
    o.leave_when_paused = true;
    const auto games = drive(o);
    ASSERT_EQ(games.size(), 1u);
    std::string error;
    EXPECT_EQ(decode_file(games[0].file, error)->header.end, End::announced);
    const Outcome out = verify(games[0].file);
    EXPECT_EQ(out.end, Outcome::End::as_recorded) << out.message;
}

TEST(ReplayBoundaries, AWindowClosedDuringTheNameEntryReplaysToTheSameEnd) {
    DriveOptions o;
    o.seed = 9;
    o.quit_in_name_entry = true;
    std::map<std::string, std::string> unsaved;
    o.unsaved = &unsaved;
    const auto games = drive(o);
    ASSERT_EQ(games.size(), 1u);
    // The name typed so far must reach the platform through the recorder, or a browser tab
    // closed now would lose it.
    EXPECT_EQ(unsaved.count("high.dat"), 1u);
    std::string error;
    const auto recording = decode_file(games[0].file, error);
    ASSERT_TRUE(recording) << error;
    EXPECT_NE(recording->header.quit_point, k_no_quit);
    EXPECT_EQ(recording->header.end, End::quit);
    EXPECT_TRUE(games[0].entered_table);
    const Outcome out = verify(games[0].file);
    EXPECT_EQ(out.end, Outcome::End::as_recorded) << out.message;
}

TEST(ReplayOptions, FileVerifyAndLastAreTakenOnlyWhole) {
    using A = CommandLine::Action;
    const struct {
        std::vector<std::string> args;
        A action;
        std::string file;
        bool verify, last;
    } cases[] = {
        {{"--replay", "g.tvr"}, A::replay, "g.tvr", false, false},
        {{"--replay", "--verify"}, A::replay, "--verify", false, false},  // a file of that name
        {{"--replay", "g.tvr", "--verify"}, A::replay, "g.tvr", true, false},
        {{"--default-table", "t", "--replay", "g.tvr", "--verify"},
         A::replay,
         "g.tvr",
         true,
         false},
        {{"--default-table", "t", "--replay-last"}, A::replay, "replays/last.tvr", false, true},
        // A file alone, as the desktop entry hands one on through the launcher.
        {{"--default-table", "t", "/home/a/Spiel 1.tvr"},
         A::replay,
         "/home/a/Spiel 1.tvr",
         false,
         false},
        {{"g.tvr", "--verify"}, A::refused, "", false, false},
        {{"-g.tvr"}, A::refused, "", false, false},
        {{"--replay"}, A::refused, "", false, false},
        {{"--replay", "g.tvr", "--fast"}, A::refused, "", false, false},
        {{"--replay", "g.tvr", "--verify", "x"}, A::refused, "", false, false},
        {{"--replay-last", "--verify"}, A::refused, "", false, false},
        {{"--verify"}, A::refused, "", false, false},
    };
    for (const auto& c : cases) {
        const CommandLine line = parse_command_line(c.args);
        std::string shown;
        for (const auto& a : c.args) shown += "[" + a + "]";
        EXPECT_EQ(line.action, c.action) << shown;
        EXPECT_EQ(line.replay_file, c.file) << shown;
        EXPECT_EQ(line.verify, c.verify) << shown;
        EXPECT_EQ(line.replay_last, c.last) << shown;
    }
}

TEST(ReplayFiles, KeptNamesTellGamesApartAndAreRecognised) {
    const std::string name = kept_name(1'700'000'000, 12345);
    EXPECT_EQ(name.size(), std::string("2023-11-14_22-13-20_12345.tvr").size()) << name;
    EXPECT_EQ(kept_score(name), 12345);
    for (const char* other :
         {"last.tvr", "2023-11-14_22-13-20_.tvr", "2023-11-14_22-13-20_12x.tvr", "my game.tvr",
          "2023-11-14_22-13-20_99999999999.tvr", "2023-11-14_22-13-20_12345.tvr.part"}) {
        EXPECT_FALSE(kept_score(other)) << other;
    }
}

class ReplayKeeping : public ::testing::Test {
protected:
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("tervik-replay-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string folder() const { return (dir / "replays").string(); }
    static GameSession table(std::array<std::int32_t, 10> values) {
        GameSession s;
        s.score_values = values;
        return s;
    }
};

TEST_F(ReplayKeeping, TheLastGameAlwaysAndTableGamesWhileTheyStay) {
    ReplayKeeper keeper(folder());
    std::filesystem::create_directories(folder());
    const GameSession before = table({0, 0, 0, 100, 200, 300, 400, 500, 600, 700});
    // Two games of 300 are in the table; an older one of 300 and one of 50 have left it.
    for (const char* name :
         {"2020-01-01_00-00-00_300.tvr", "2021-01-01_00-00-00_300.tvr",
          "2019-01-01_00-00-00_300.tvr", "2020-06-01_00-00-00_50.tvr", "notes.tvr"}) {
        std::ofstream(std::filesystem::path(folder()) / name) << "x";
    }
    const GameSession after = table({0, 0, 100, 200, 300, 300, 400, 500, 600, 700});
    Header h;
    h.score = 300;
    h.started = 1'800'000'000;
    keeper.keep(FinishedGame{"game", h, before, after});

    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder())) {
        names.insert(e.path().filename().string());
    }
    const std::string mine = kept_name(1'800'000'000, 300);
    EXPECT_EQ(names, (std::set<std::string>{"last.tvr", mine, "2021-01-01_00-00-00_300.tvr",
                                            "notes.tvr"}));
    std::string error;
    EXPECT_EQ(read_whole_file(folder() + "/last.tvr", 100, error), "game");

    // A game that does not enter the table replaces only the last game.
    h.score = 10;
    h.started += 100;
    keeper.keep(FinishedGame{"next", h, after, after});
    EXPECT_EQ(read_whole_file(folder() + "/last.tvr", 100, error), "next");
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder()) / mine));
}

TEST_F(ReplayKeeping, KeptFirstFormatGamesAreWrittenAgainInTheCurrentFormat) {
    std::filesystem::create_directories(folder());
    const std::string old = golden_file("format1/name-entered.tvr");
    const std::string kept = kept_name(1'800'000'000, 1290);
    const std::string mine = "my game.tvr";  // the player's own: left alone
    for (const std::string& name : {std::string(k_last_name), kept, mine}) {
        std::ofstream(std::filesystem::path(folder()) / name, std::ios::binary) << old;
    }
    int synced = 0;
    ReplayKeeper keeper(folder(), [&synced] { ++synced; });
    HeadlessPlatform headless;
    keeper.upgrade_first_format(headless);
    EXPECT_EQ(synced, 1);
    for (const std::string& name : {std::string(k_last_name), kept, mine}) {
        std::string error;
        const auto bytes = read_whole_file(folder() + "/" + name, 1 << 20, error);
        ASSERT_TRUE(bytes) << name << ": " << error;
        const auto r = decode_file(*bytes, error);
        ASSERT_TRUE(r) << name << ": " << error;
        EXPECT_EQ(r->header.format_version, name == mine ? k_first_format : k_format_version)
            << name;
        EXPECT_EQ(verify(*bytes).end, Outcome::End::as_recorded) << name;
    }
    // Once written again, nothing is left to do.
    keeper.upgrade_first_format(headless);
    EXPECT_EQ(synced, 1);
}

TEST_F(ReplayKeeping, AFailedWriteCostsOnlyTheRecordingAndIsSaidOnce) {
    std::ofstream(std::filesystem::path(folder())) << "a file where the folder should be";
    std::vector<std::string> said;
    ReplayKeeper keeper(folder(), {}, [&said](const std::string& line) { said.push_back(line); });
    const GameSession s;
    const Header h;
    keeper.keep(FinishedGame{"game", h, s, s});
    keeper.keep(FinishedGame{"game", h, s, s});
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("Aufzeichnung des Spiels wurde nicht gespeichert"), std::string::npos)
        << said[0];
}

// On a full disk (here: a file where the folder should be) the recordings wait with the other
// unsaved files; once the folder can be made they are written, and the games that left the
// table go only then.
TEST_F(ReplayKeeping, AFailedWriteIsKeptAndWrittenWhenTriedAgain) {
    const std::filesystem::path blocker(folder());
    std::ofstream(blocker) << "in the way";
    UnsavedFiles unsaved;
    ReplayKeeper keeper(
        folder(), {}, [](const std::string&) {}, &unsaved);
    const GameSession before = table({0, 0, 0, 0, 0, 0, 0, 0, 0, 300});
    const GameSession after = table({0, 0, 0, 0, 0, 0, 0, 0, 300, 500});
    Header h;
    h.score = 500;
    h.started = 1'800'000'000;
    keeper.keep(FinishedGame{"game", h, before, after});
    EXPECT_EQ(unsaved.message(),
              std::vector<std::string>{"Aufzeichnung konnte nicht gespeichert werden"});

    std::filesystem::remove(blocker);
    std::filesystem::create_directories(blocker);
    std::ofstream(blocker / "2019-01-01_00-00-00_200.tvr") << "left the table";
    EXPECT_TRUE(unsaved.retry());
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(blocker)) {
        names.insert(e.path().filename().string());
    }
    EXPECT_EQ(names, (std::set<std::string>{"last.tvr", kept_name(h.started, 500)}));
}

// What killed writes left: our temporary files and the older versions' NAME.part, of our own
// names only; a player's files stay.
TEST_F(ReplayKeeping, StartUpRemovesLeftoversOfKilledWrites) {
    const std::filesystem::path replays(folder());
    std::filesystem::create_directories(replays);
    const std::set<std::string> kept = {"last.tvr", "notes.txt.part", "my game.tvr.part",
                                        ".tervik-save-too-long"};
    for (const std::string& name : kept) std::ofstream(replays / name) << "x";
    for (const char* name :
         {".tervik-save-Ab12Cd", "last.tvr.part", "2023-11-14_22-13-20_12345.tvr.part"}) {
        std::ofstream(replays / name) << "x";
    }
    ReplayKeeper(folder()).remove_leftovers();
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(replays)) {
        names.insert(e.path().filename().string());
    }
    EXPECT_EQ(names, kept);
}

}  // namespace
}  // namespace tervik

namespace tervik {
namespace {

class Golden : public ::testing::TestWithParam<testing::GoldenGame> {
protected:
    std::string stored() const { return golden_file(std::string(GetParam().name) + ".tvr"); }
};

TEST_P(Golden, ReplaysToItsRecordedEnd) {
    // A change to the rules that makes this fail is reported by pass and field. The file is
    // never rewritten here: tests/replay/make_golden writes them again, on purpose.
    const std::string file = stored();
    std::string error;
    const auto recording = replay::decode_file(file, error);
    ASSERT_TRUE(recording) << error;
    const replay::Outcome o = verify(file);
    EXPECT_EQ(o.end, replay::Outcome::End::as_recorded) << o.message;
    EXPECT_EQ(o.score, recording->header.score);
}

TEST_P(Golden, PlaysToTheSameEndInABuildThatDrawsDifferently) {
    const std::string file = stored();
    std::string error;
    const auto recording = replay::decode_file(file, error);
    ASSERT_TRUE(recording) << error;
    const replay::Outcome o = verify(file, redrawn_rules);
    EXPECT_EQ(o.end, replay::Outcome::End::as_recorded) << o.message;
    EXPECT_EQ(result_line(o), "score " + std::to_string(recording->header.score) + " rows " +
                                  std::to_string(recording->header.rows) + " level " +
                                  std::to_string(recording->header.level));
}

TEST_P(Golden, PlaysToTheSameEndInEveryLanguage) {
    // The rules see only their German texts, whatever language the player reads: a game recorded
    // in one language is the same game watched in every other, and is shown in that language.
    const std::string file = stored();
    std::string error;
    const auto recording = replay::decode_file(file, error);
    ASSERT_TRUE(recording) << error;
    for (std::string_view code : {"en", "fr", "it"}) {
        const Language language = load_language(code);
        const std::string prompt =
            language.catalogue.text("Ein neuer Highscore!!! Bitte Name eingeben:");
        bool prompt_shown = false;
        HeadlessPlatform headless;
        headless.keep_only_last_frame = true;
        headless.present_limit = 200000;
        headless.on_present = [&](HeadlessPlatform& p, std::int64_t) {
            for (const DrawCall& d : p.last_frame()) prompt_shown |= d.text == prompt;
        };
        TranslatingPlatform translated(headless, language);
        const replay::Outcome o = play_recording(*recording, translated, replay::Mode::watch);
        EXPECT_EQ(o.end, replay::Outcome::End::as_recorded) << code << ": " << o.message;
        EXPECT_EQ(o.score, recording->header.score) << code;
        if (GetParam().name == "name-entered") {
            EXPECT_TRUE(prompt_shown) << code;
        }
    }
}

TEST_P(Golden, ThisBuildRecordsTheSameGameByteForByte) {
    // Every build records the driven game into exactly these bytes, so what any build records
    // any other replays.
    const auto& g = GetParam();
    const auto games = testing::drive(testing::golden_options(g.seed, g.table_top, g.aim));
    ASSERT_GT(games.size(), g.game);
    const std::string mine = testing::golden_bytes(games[g.game].file);
    const std::string file = stored();
    EXPECT_EQ(mine.size(), file.size());
    EXPECT_TRUE(mine == file) << "this build's recording of " << g.name << " differs";
}

// Games recorded in the first format, which counted every call, as players kept them before it
// changed: they must still replay to their recorded end. A build that draws differently cannot
// play them call for call; that it parts there shows the redrawing platform above changes what
// the old format would have noticed.
TEST(FirstFormatRecordings, StillReplayToTheirRecordedEnd) {
    const struct {
        const char* name;
        const char* line;
    } cases[] = {
        {"short", "score 1290 rows 5 level 0"},
        {"long", "score 27680 rows 48 level 4"},
        {"special-stones", "score 4540 rows 14 level 1"},
        {"level-change", "score 3920 rows 12 level 1"},
        {"name-entered", "score 1290 rows 5 level 0"},
    };
    for (const auto& c : cases) {
        const std::string file = golden_file(std::string("format1/") + c.name + ".tvr");
        std::string error;
        const auto recording = replay::decode_file(file, error);
        ASSERT_TRUE(recording) << c.name << ": " << error;
        EXPECT_EQ(recording->header.format_version, replay::k_first_format) << c.name;
        const replay::Outcome o = verify(file);
        EXPECT_EQ(o.end, replay::Outcome::End::as_recorded) << c.name << ": " << o.message;
        EXPECT_EQ(result_line(o), c.line) << c.name;
        EXPECT_EQ(verify(file, redrawn_rules).end, replay::Outcome::End::parted) << c.name;
    }
}

TEST(FirstFormatRecordings, AreWrittenAgainAndThenPlayInABuildThatDrawsDifferently) {
    // Every kept first-format game, however it ended (game over, left paused for a new game,
    // the window closed in the name entry), written again in the current format.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(std::string(TERVIK_SOURCE_DIR) +
                                                             "/tests/replay/golden/format1")) {
        names.push_back(e.path().filename().string());
    }
    ASSERT_GE(names.size(), 8u);
    bool saw_quit = false;
    for (const auto& name : names) {
        std::string error;
        const auto old = replay::decode_file(golden_file("format1/" + name), error);
        ASSERT_TRUE(old) << name << ": " << error;
        HeadlessPlatform headless;
        headless.record_draws = false;
        const auto bytes = replay::convert_first_format(*old, headless, error);
        ASSERT_TRUE(bytes) << name << ": " << error;
        const auto now = replay::decode_file(*bytes, error);
        ASSERT_TRUE(now) << name << ": " << error;
        EXPECT_EQ(now->header.format_version, replay::k_format_version) << name;
        EXPECT_EQ(now->header.started, old->header.started) << name;
        saw_quit = saw_quit || now->header.end == replay::End::quit;
        const replay::Outcome o = verify(*bytes, redrawn_rules);
        EXPECT_EQ(o.end, replay::Outcome::End::as_recorded) << name << ": " << o.message;
        EXPECT_EQ(o.score, old->header.score) << name;
        EXPECT_EQ(o.rows, old->header.rows) << name;
        EXPECT_EQ(o.level, old->header.level) << name;
    }
    EXPECT_TRUE(saw_quit);
}

INSTANTIATE_TEST_SUITE_P(Recordings, Golden, ::testing::ValuesIn(testing::k_golden_games),
                         [](const auto& param_info) {
                             std::string n(param_info.param.name);
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

}  // namespace
}  // namespace tervik
