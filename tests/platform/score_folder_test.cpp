// Seeding the player's score folder: the default table goes in the first time, and a table that
// is already there, the player's, is never replaced. The same code serves every system, so this
// runs in the Linux build and under Wine in the Windows one.
#include "platform/system/score_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tervik {
namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_text(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

fs::path utf8(const char* text) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(text)));
}

class ScoreFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        root_ = fs::temp_directory_path() / ("tervik-seed-" + std::to_string(stamp));
        fs::create_directories(root_);
        default_table_ = root_ / "program" / "high.dat";
        fs::create_directories(default_table_.parent_path());
        write_text(default_table_, "100\r\nAnna\r\n");
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;
    fs::path default_table_;
};

TEST_F(ScoreFolderTest, SeedsOnlyWhereNoTableIsYet) {
    struct Case {
        const char* name;
        const char* folder;    // below the test's root, UTF-8
        const char* existing;  // the table already there, or null
        const char* expected;  // the table afterwards
    };
    const Case cases[] = {
        {"fresh folder", "Tervik", nullptr, "100\r\nAnna\r\n"},
        {"missing parents and a non-ASCII name", "Users/J\xc3\xb6rg/AppData/Tervik", nullptr,
         "100\r\nAnna\r\n"},
        {"the player's table stays", "Kept", "9999\r\nJ\xf6rg\r\n", "9999\r\nJ\xf6rg\r\n"},
        {"an empty table stays too", "Empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = root_ / utf8(c.folder);
        if (c.existing) {
            fs::create_directories(folder);
            write_text(folder / "high.dat", c.existing);
        }
        std::string error;
        ASSERT_TRUE(seed_score_table(folder, default_table_, error)) << error;
        EXPECT_EQ(read_text(folder / "high.dat"), c.expected);
        // Nothing but the table: the copy made on the way is gone.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1);
    }
    EXPECT_EQ(read_text(default_table_), "100\r\nAnna\r\n");
}

TEST_F(ScoreFolderTest, SaysWhyWhenItCannotSeed) {
    std::string error;
    EXPECT_FALSE(seed_score_table(root_ / "Tervik", root_ / "nowhere" / "high.dat", error));
    EXPECT_NE(error.find("default high-score table is missing"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(root_ / "Tervik" / "high.dat"));

    // A file where the folder should be.
    write_text(root_ / "blocked", "x");
    error.clear();
    EXPECT_FALSE(seed_score_table(root_ / "blocked", default_table_, error));
    EXPECT_NE(error.find("cannot create the folder"), std::string::npos) << error;
}

}  // namespace
}  // namespace tervik
