// The score file on Windows: rewritten by a replacing move that waits out a program holding the
// file for a moment, never over a read-only table, with the leftovers of killed saves removed at
// start (and only those: a save of another copy of the game is left alone) and paths in any
// script. Run under Wine.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/command_line.h"
#include "platform/system/file_store.h"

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

std::string utf8_of(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Another program holding the file open without letting it be replaced, as a virus scanner or
// an indexer does for a moment.
HANDLE hold(const fs::path& path) {
    return ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

class WindowsFileStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        // A folder name outside ASCII, as a player called Jörg has in his profile path.
        folder_ = fs::temp_directory_path() /
                  fs::path(u8"J\u00f6rg-" + std::u8string(reinterpret_cast<const char8_t*>(
                                                std::to_string(stamp).c_str())));
        fs::create_directories(folder_);
        file_ = folder_ / "high.dat";
    }
    void TearDown() override {
        ::SetFileAttributesW(file_.c_str(), FILE_ATTRIBUTE_NORMAL);
        fs::remove_all(folder_);
    }
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), {}));
    }

    fs::path folder_;
    fs::path file_;
};

TEST_F(WindowsFileStoreTest, ReplacesTheStartKeepsTheTailAndLeavesNoTemporaryFile) {
    struct Case {
        const char* old_content;
        const char* bytes;
        const char* expected;
    };
    const Case cases[] = {
        {"100\r\nAnna\r\n", "250\r\nJ\xf6rg\r\n", "250\r\nJ\xf6rg\r\n"},
        {"1\r\na\r\nand a tail someone added\r\n", "2\r\nb\r\n",
         "2\r\nb\r\nand a tail someone added\r\n"},
        {"", "3\r\nc\r\n", "3\r\nc\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        write_text(file_, c.old_content);
        ASSERT_TRUE(overwrite_file_start_safely(utf8_of(file_), c.bytes));
        EXPECT_EQ(read_text(file_), c.expected);
        EXPECT_EQ(read_file_lines(utf8_of(file_), 20), c.expected);
        EXPECT_EQ(entries(), 1u);
    }
}

// The game names its table relative to the working folder, which is the score folder.
TEST_F(WindowsFileStoreTest, ARelativeNameIsInTheWorkingFolder) {
    write_text(file_, "100\r\nAnna\r\n");
    const fs::path before = fs::current_path();
    fs::current_path(folder_);
    const bool saved = overwrite_file_start_safely("high.dat", "250\r\nBert\r\n");
    const auto read = read_score_file("high.dat", 20);
    fs::current_path(before);
    EXPECT_TRUE(saved);
    EXPECT_EQ(read, "250\r\nBert\r\n");
    EXPECT_EQ(entries(), 1u);
}

// Seeding the score folder: a new table is made whole, and one that is there is the player's.
TEST_F(WindowsFileStoreTest, CreatingAFileNeverReplacesOne) {
    EXPECT_FALSE(anything_at(utf8_of(file_)));
    EXPECT_TRUE(create_file_exclusively(utf8_of(file_), "100\r\nAnna\r\n"));
    EXPECT_EQ(read_text(file_), "100\r\nAnna\r\n");
    EXPECT_TRUE(anything_at(utf8_of(file_)));
    EXPECT_TRUE(create_file_exclusively(utf8_of(file_), "0\r\nX\r\n"));
    EXPECT_EQ(read_text(file_), "100\r\nAnna\r\n");
    EXPECT_EQ(entries(), 1u);
    // With forward slashes, as the shared seeding joins the folder and the file's name.
    const std::string forward = utf8_of(folder_.generic_u8string()) + "/second.dat";
    EXPECT_TRUE(create_file_exclusively(forward, "1\r\n"));
    EXPECT_EQ(read_text(folder_ / "second.dat"), "1\r\n");
    EXPECT_EQ(entries(), 2u);
}

TEST_F(WindowsFileStoreTest, MissingOrReadOnlyTablesAreLeftAlone) {
    EXPECT_FALSE(overwrite_file_start_safely(utf8_of(file_), "1\r\na\r\n"));
    EXPECT_FALSE(fs::exists(file_));
    EXPECT_EQ(read_file_lines(utf8_of(file_), 20), std::nullopt);
    EXPECT_EQ(read_file_lines(utf8_of(folder_), 20), std::nullopt);

    write_text(file_, "100\r\nAnna\r\n");
    ASSERT_TRUE(::SetFileAttributesW(file_.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(overwrite_file_start_safely(utf8_of(file_), "999\r\nX\r\n"));
    EXPECT_EQ(read_text(file_), "100\r\nAnna\r\n");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(WindowsFileStoreTest, AFileHeldForAMomentIsReplacedOnceLetGo) {
    write_text(file_, "100\r\nAnna\r\n");
    HANDLE held = hold(file_);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::thread scanner([held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        ::CloseHandle(held);
    });
    const bool saved = overwrite_file_start_safely(utf8_of(file_), "250\r\nBert\r\n");
    scanner.join();
    EXPECT_TRUE(saved);
    EXPECT_EQ(read_text(file_), "250\r\nBert\r\n");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(WindowsFileStoreTest, AFileHeldForGoodFailsTheSaveAndKeepsTheOldTable) {
    write_text(file_, "100\r\nAnna\r\n");
    HANDLE held = hold(file_);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const auto start = std::chrono::steady_clock::now();
    const bool saved = overwrite_file_start_safely(utf8_of(file_), "250\r\nBert\r\n");
    const auto waited = std::chrono::steady_clock::now() - start;
    ::CloseHandle(held);
    EXPECT_FALSE(saved);
    EXPECT_EQ(read_text(file_), "100\r\nAnna\r\n");
    EXPECT_EQ(entries(), 1u);
    // The retries are short: a game that cannot save must not hang.
    EXPECT_LT(waited, std::chrono::seconds(3));
}

// Recordings are written whole through the same store: made where there is none, replaced with
// nothing of the old one left, and retried while another program holds the file for a moment.
TEST_F(WindowsFileStoreTest, WholeFilesAreMadeOrReplacedOnceAFileHeldIsLetGo) {
    const fs::path file = folder_ / "last.tvr";
    ASSERT_TRUE(write_file_safely(utf8_of(file), "a longer first recording"));
    EXPECT_EQ(read_text(file), "a longer first recording");
    HANDLE held = hold(file);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::thread scanner([held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        ::CloseHandle(held);
    });
    const bool saved = write_file_safely(utf8_of(file), "short");
    scanner.join();
    EXPECT_TRUE(saved);
    EXPECT_EQ(read_text(file), "short");
    EXPECT_EQ(entries(), 1u);
}

// A second copy of the game starting while the first one's save waits for the table: its
// clean-up must leave the save's temporary file alone, or the new table is lost.
TEST_F(WindowsFileStoreTest, ASecondGamesCleanUpLeavesASaveInFlightAlone) {
    write_text(file_, "100\r\nAnna\r\n");
    HANDLE held = hold(file_);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    bool saved = false;
    std::thread first(
        [&] { saved = overwrite_file_start_safely(utf8_of(file_), "250\r\nBert\r\n"); });
    // The save writes its temporary file, then retries the move while the table is held.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool in_flight = false;
    while (!in_flight && std::chrono::steady_clock::now() < deadline) {
        for (const auto& entry : fs::directory_iterator(folder_)) {
            in_flight = in_flight || entry.path().filename().string().starts_with(".tervik-save-");
        }
        if (!in_flight) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Well inside the half second of retries, and past the first failed move.
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    const std::size_t removed = remove_leftover_save_files(utf8_of(file_));
    ::CloseHandle(held);
    first.join();
    ASSERT_TRUE(in_flight) << "the save never made its temporary file";
    EXPECT_EQ(removed, 0u);
    EXPECT_TRUE(saved);
    EXPECT_EQ(read_text(file_), "250\r\nBert\r\n");
    EXPECT_EQ(entries(), 1u);
}

// --help tells a Windows player where the scores are, not where a Linux system keeps them.
TEST(WindowsHelpTest, NamesTheApplicationDataFolder) {
    const std::string help = help_text();
    EXPECT_NE(help.find("%APPDATA%\\Tervik\\high.dat"), std::string::npos) << help;
    EXPECT_EQ(help.find("XDG"), std::string::npos) << help;
    EXPECT_EQ(help.find(".local/share"), std::string::npos) << help;
}

TEST_F(WindowsFileStoreTest, StartUpRemovesOnlyLeftoversOfKilledSaves) {
    write_text(file_, "100\r\nAnna\r\n");
    struct Entry {
        const char* name;
        bool folder;
        bool held;  // a save still running holds its file
        bool removed;
    };
    const Entry entries_before[] = {
        {".tervik-save-a1B2c3", false, false, true},
        {".tervik-save-zzzzzz", false, false, true},
        {".tervik-save-held01", false, true, false},
        {".tervik-save-abc", false, false, false},     // not our name: too short
        {".tervik-save-abc-12", false, false, false},  // not our name: not six letters or digits
        {".tervik-save-dir123", true, false, false},   // a folder, never ours
        {"notes.txt", false, false, false},
    };
    HANDLE held = INVALID_HANDLE_VALUE;
    for (const Entry& e : entries_before) {
        const fs::path path = folder_ / e.name;
        if (e.folder) {
            fs::create_directory(path);
        } else {
            write_text(path, "x");
        }
        if (e.held) {
            held = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
        }
    }
    EXPECT_EQ(read_score_file(utf8_of(file_), 20), "100\r\nAnna\r\n");
    ::CloseHandle(held);
    for (const Entry& e : entries_before) {
        EXPECT_EQ(fs::exists(folder_ / e.name), !e.removed) << e.name;
    }
    EXPECT_EQ(read_text(file_), "100\r\nAnna\r\n");
}

}  // namespace
}  // namespace tervik
