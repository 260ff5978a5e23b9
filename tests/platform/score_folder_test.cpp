// The program's start: its options, and the score folder it plays in, made and seeded from the
// default table the first time and never reseeded over a table the player has.
#include "platform/system/score_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/command_line.h"

namespace tervik {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the \r\n line ends as they are. A file that cannot be opened reads as an empty
// string, so a missing table fails the comparison in the test rather than throwing.
std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each row is parsed alone and checked for its action, its table and its complaint. The rows fix
// the order: --default-table with its value comes first, then at most one action, so --help before
// --default-table is refused with no table taken.
TEST(CommandLineTest, OptionsAfterTheLaunchersTable) {
    using A = CommandLine::Action;
    struct Case {
        std::vector<std::string> args;
        A action;
        // The table expected even from a refused line: one read before the bad argument is kept,
        // as "t" is before --frobnicate.
        std::string table;
    };
    const Case cases[] = {
        {{}, A::play, ""},
        {{"--default-table", "/usr/share/games/tervik/high.dat"},
         A::play,
         "/usr/share/games/tervik/high.dat"},
        {{"--default-table", "t", "--version"}, A::version, "t"},
        {{"-V"}, A::version, ""},
        {{"--default-table", "t", "-h"}, A::help, "t"},
        {{"--data-dir"}, A::data_dir, ""},
        {{"--default-table"}, A::refused, ""},
        {{"--default-table", "t", "--frobnicate"}, A::refused, "t"},
        {{"--version", "--help"}, A::refused, ""},
        {{"a", "file"}, A::refused, ""},
        {{"--default-table", "t", "a", "file"}, A::refused, "t"},
        {{"--help", "--default-table", "t"}, A::refused, ""},
        {{"--default-table", "t", "--world", "http://127.0.0.1:8080"}, A::world, "t"},
        {{"--world", "off"}, A::world, ""},
        {{"--world"}, A::refused, ""},
        {{"--world", "off", "--version"}, A::refused, ""},
    };
    for (const Case& c : cases) {
        const CommandLine line = parse_command_line(c.args);
        std::string shown;
        // Brackets around each argument tell {"a", "file"} from {"a file"} in a failure message.
        for (const auto& a : c.args) shown += "[" + a + "]";
        EXPECT_EQ(line.action, c.action) << shown;
        EXPECT_EQ(line.default_table, c.table) << shown;
        // Holds in both directions: a refusal must say why, and an accepted line must carry no
        // complaint.
        EXPECT_EQ(line.action == A::refused, !line.complaint.empty()) << shown;
    }
}

// --help names the folder this system keeps the scores in, and no other system's.
TEST(CommandLineTest, HelpNamesThisSystemsScoreFolder) {
    const std::string help = help_text();
    EXPECT_NE(help.find("~/.local/share/tervik/high.dat"), std::string::npos) << help;
    EXPECT_EQ(help.find("APPDATA"), std::string::npos) << help;
}

// Gives each test its own folder tree, with a default table in it and XDG_DATA_HOME pointing below
// it, so that the player's real scores are not touched. The working directory and the environment
// belong to the whole process, so both are saved before a test and put back after it.
class ScoreFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep test programs running side by side out of each
        // other's folders.
        root_ = fs::temp_directory_path() /
                ("tervik-folder-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier process with the same id may have left its folder behind after a crash.
        fs::remove_all(root_);
        fs::create_directories(root_);
        old_cwd_ = fs::current_path();
        table_ = root_ / "default.dat";
        // The temporary stream closes at the end of the statement, so the table is complete on
        // disk before a test uses it.
        std::ofstream(table_, std::ios::binary) << "100\r\nDefault\r\n";
        // getenv gives null for an unset variable, which a string must not be built from. Unset
        // and empty are both kept as "", and TearDown unsets the variable for either.
        saved_xdg_ = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
        ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    }
    void TearDown() override {
        // Leave the folder before removing it: after a successful enter_score_folder the process
        // stands inside root_.
        fs::current_path(old_cwd_);
        if (saved_xdg_.empty()) {
            ::unsetenv("XDG_DATA_HOME");
        } else {
            ::setenv("XDG_DATA_HOME", saved_xdg_.c_str(), 1);
        }
        fs::remove_all(root_);
    }
    fs::path root_, old_cwd_, table_;
    std::string saved_xdg_;
};

TEST_F(ScoreFolderTest, FirstStartSeedsTheFolderAndPlaysThere) {
    std::string error;
    ASSERT_TRUE(enter_score_folder(table_.string(), error)) << error;
    // The working directory comes back with symbolic links resolved, and the temporary folder may
    // be reached through one, so the expected path is resolved too.
    EXPECT_EQ(fs::current_path(), fs::canonical(root_ / "data" / "tervik"));
    // The relative name also shows that the game will find its table from the working directory.
    EXPECT_EQ(read_text("high.dat"), "100\r\nDefault\r\n");
    // Nothing but the table: the seed's temporary file is gone.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

TEST_F(ScoreFolderTest, ThePlayersTableIsNeverReseeded) {
    // An output stream creates a file but no folders, so these must exist first.
    fs::create_directories(root_ / "data" / "tervik");
    std::ofstream(root_ / "data" / "tervik" / "high.dat", std::ios::binary) << "999\r\nMine\r\n";
    // Even with the default gone: the player's own table is all that is needed.
    fs::remove(table_);
    std::string error;
    ASSERT_TRUE(enter_score_folder(table_.string(), error)) << error;
    EXPECT_EQ(read_text("high.dat"), "999\r\nMine\r\n");
}

TEST_F(ScoreFolderTest, WithoutADefaultTableAFirstStartSaysSo) {
    fs::remove(table_);
    std::string error;
    EXPECT_FALSE(enter_score_folder(table_.string(), error));
    // Only a part of the message is compared, so the text around it may change freely.
    EXPECT_NE(error.find("Vorlage der Highscores fehlt"), std::string::npos) << error;
    // A failed start must leave the process in the folder it came from.
    EXPECT_EQ(fs::current_path(), old_cwd_);
    EXPECT_FALSE(fs::exists(root_ / "data" / "tervik" / "high.dat"));
}

}  // namespace
}  // namespace tervik
