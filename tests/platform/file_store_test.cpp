// The score file is read only as far as the table goes and never from anything but a regular
// file; it is rewritten by replacing its start and keeping any longer tail, and a failed or
// killed write must leave the old file or the new one, and no temporary file, behind.
#include "platform/system/file_store.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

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

// Runs `body` in a child process that `prepare` has set up (an identity, a limit), so the change
// does not leak into the test process, and so that a call that hangs shows as a failure instead
// of stalling the suite. The body's result, -1 when the child hung or crashed, -2 when the
// preparation failed.
int in_child(
    const std::function<int()>& body, const std::function<bool()>& prepare = [] { return true; }) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(10);
        if (!prepare()) ::_exit(102);
        ::_exit(body());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status) == 102 ? -2 : WEXITSTATUS(status);
}

// 1 written, 0 refused, negative as for in_child.
int rewrite_in_child(
    const fs::path& file, const std::string& bytes,
    const std::function<bool()>& prepare = [] { return true; }) {
    return in_child([&] { return overwrite_file_start_safely(file.string(), bytes) ? 1 : 0; },
                    prepare);
}

// 1 read, 0 refused, negative as for in_child. The bytes read are not needed where this is used.
int read_in_child(const fs::path& file) {
    return in_child([&] { return read_score_file(file.string(), 20) ? 1 : 0; });
}

// Root reads and writes whatever the modes say. For cases that need the modes to bite, a root
// suite hands the folder to `nobody` and runs `body` in a child that has become that user; the
// child's failures are printed by the child and its exit status tells the parent. Skips only
// where no ordinary user can be had.
void as_ordinary_user(const fs::path& folder, const std::function<void()>& body) {
    if (::geteuid() != 0) {
        body();
        return;
    }
    const passwd* user = ::getpwnam("nobody");
    if (!user) GTEST_SKIP() << "running as root and there is no user 'nobody' to run this as";
    const uid_t uid = user->pw_uid;
    const gid_t gid = user->pw_gid;
    ASSERT_EQ(::chown(folder.c_str(), uid, gid), 0);
    constexpr int k_no_user = 100, k_no_folder = 101;
    std::fflush(nullptr);  // or the child prints the parent's buffered output once more
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(300);
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) {
            ::_exit(k_no_user);
        }
        if (::access(folder.c_str(), W_OK | X_OK) != 0) ::_exit(k_no_folder);
        body();
        std::fflush(nullptr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child running as 'nobody' hung or crashed";
    switch (WEXITSTATUS(status)) {
        case 0:
            return;
        case k_no_user:
            GTEST_SKIP() << "running as root and cannot become 'nobody' here (a user namespace "
                            "that maps root alone?)";
        case k_no_folder:
            FAIL() << "'nobody' cannot reach the test folder " << folder
                   << "; point TMPDIR at a folder every user may search";
        default:
            FAIL() << "the case failed as 'nobody': see the failures printed above";
    }
}

class FileStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = (fs::temp_directory_path() / "tervik-store-XXXXXX").string();
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        folder_ = name;
        file_ = folder_ / "high.dat";
    }
    void TearDown() override {
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder_);
    }
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), {}));
    }

    fs::path folder_;
    fs::path file_;
};

TEST_F(FileStoreTest, ReplacesTheStartAndKeepsALongerTail) {
    struct Case {
        const char* name;
        std::string old_content;
        std::string bytes;
        std::string expected;
    };
    const Case cases[] = {
        {"longer old file keeps its tail", "0000\r\nAAAA\r\nTAIL\r\n", "99\r\nBB\r\n",
         "99\r\nBB\r\nAA\r\nTAIL\r\n"},
        {"shorter old file is replaced exactly", "1\r\n", "12345\r\nNAME\r\n", "12345\r\nNAME\r\n"},
        {"same length", "abc", "xyz", "xyz"},
        {"empty old file", "", "new", "new"},
        {"no bytes keeps the file", "keep", "", "keep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_text(file_, c.old_content);
        ASSERT_TRUE(overwrite_file_start_safely(file_.string(), c.bytes));
        EXPECT_EQ(read_text(file_), c.expected);
        EXPECT_EQ(entries(), 1u) << "a temporary file was left behind";
    }
}

TEST_F(FileStoreTest, KeepsThePermissionBits) {
    write_text(file_, "old");
    fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(overwrite_file_start_safely(file_.string(), "new"));
    EXPECT_EQ(fs::status(file_).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(FileStoreTest, WritesThroughASymbolicLink) {
    write_text(file_, "old content");
    const fs::path link = folder_ / "link.dat";
    fs::create_symlink(file_, link);
    ASSERT_TRUE(overwrite_file_start_safely(link.string(), "NEW"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(read_text(file_), "NEW content");
}

TEST_F(FileStoreTest, MissingFileIsNotCreated) {
    EXPECT_FALSE(overwrite_file_start_safely(file_.string(), "12345\r\n"));
    EXPECT_FALSE(fs::exists(file_));
    EXPECT_EQ(entries(), 0u);
}

// A write that fails half-way (here: a file size limit, as a full disk would) must not leave the
// half-written temporary file behind, nor touch the old one: the table's saves and recordings'.
TEST_F(FileStoreTest, FailedWriteRemovesTheTemporaryFile) {
    const std::function<bool(const std::string&, const std::string&)> writers[] = {
        overwrite_file_start_safely, write_file_safely};
    for (const auto& write : writers) {
        write_text(file_, "old scores\r\n");
        const int written =
            in_child([&] { return write(file_.string(), std::string(4096, 'x')) ? 1 : 0; },
                     [] {
                         std::signal(SIGXFSZ, SIG_IGN);
                         const rlimit limit{100, 100};
                         return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
                     });
        ASSERT_GE(written, 0);
        EXPECT_EQ(written, 0);
        EXPECT_EQ(read_text(file_), "old scores\r\n");
        EXPECT_EQ(entries(), 1u) << "a temporary file was left behind";
    }
}

// Recordings are written whole: made where there is none, replaced with nothing of the old
// file's tail left, readable by others like any file the player makes.
TEST_F(FileStoreTest, WholeFilesAreCreatedOrReplacedExactly) {
    const fs::path file = folder_ / "last.tvr";
    for (const std::string& bytes :
         {std::string("a longer first recording"), std::string("short")}) {
        ASSERT_TRUE(write_file_safely(file.string(), bytes));
        EXPECT_EQ(read_text(file), bytes);
        EXPECT_EQ(entries(), 1u) << "a temporary file was left behind";
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                      fs::perms::others_read);
    }
    EXPECT_FALSE(write_file_safely((folder_ / "missing" / "last.tvr").string(), "x"));
}

TEST_F(FileStoreTest, ReadingStopsAfterTheLinesAskedFor) {
    struct Case {
        const char* name;
        std::string content;
        std::string expected;
    };
    std::string twenty_five, twenty;
    for (int i = 0; i < 25; ++i) twenty_five += std::to_string(i) + "\r\n";
    for (int i = 0; i < 20; ++i) twenty += std::to_string(i) + "\r\n";
    const std::string long_name(10000, 'n');
    const Case cases[] = {
        {"25 lines give the first 20", twenty_five, twenty},
        {"a shorter file is read whole", "1\r\nA", "1\r\nA"},
        {"zero bytes end lines too", std::string(30, '\0'), std::string(20, '\0')},
        {"a line longer than one read", long_name + twenty_five, long_name + twenty},
        {"a file without line ends is read up to the bound", std::string(3 << 20, 'x'),
         std::string(k_max_read_bytes, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_text(file_, c.content);
        const auto read = read_file_lines(file_.string(), 20);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, c.expected);
    }
}

// Things a player (or a broken disk) may put where the score file should be. None of them may
// hang or abort the game, and none may be changed or replaced by a save.
TEST_F(FileStoreTest, WhatIsNoRegularFileIsNeitherReadNorWritten) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& folder, const fs::path& file)> make;
    };
    const Case cases[] = {
        {"a folder", [](const fs::path&, const fs::path& file) { fs::create_directory(file); }},
        {"a FIFO", [](const fs::path&, const fs::path& file) { ::mkfifo(file.c_str(), 0644); }},
        {"a link to /dev/zero",
         [](const fs::path&, const fs::path& file) { fs::create_symlink("/dev/zero", file); }},
        {"a loop of symbolic links",
         [](const fs::path& folder, const fs::path& file) {
             fs::create_symlink(folder / "other.dat", file);
             fs::create_symlink(file, folder / "other.dat");
         }},
        // A regular file whose first read fails (its first page is never mapped): a read error
        // that needs no broken disk.
        {"a read error",
         [](const fs::path&, const fs::path& file) { fs::create_symlink("/proc/self/mem", file); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = folder_ / std::to_string(&c - cases);
        const fs::path file = folder / "high.dat";
        fs::create_directory(folder);
        c.make(folder, file);
        const fs::file_type type = fs::symlink_status(file).type();
        const std::size_t before = std::distance(fs::directory_iterator(folder), {});

        EXPECT_EQ(read_in_child(file), 0) << "1 read, -1 hung or crashed";
        EXPECT_EQ(rewrite_in_child(file, "12345\r\nNeu\r\n"), 0) << "1 written, -1 hung or crashed";
        EXPECT_EQ(fs::symlink_status(file).type(), type);
        EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {})),
                  before);
    }
}

TEST_F(FileStoreTest, TheFileAndFolderPermissionsAreRespected) {
    as_ordinary_user(folder_, [&] {
        constexpr auto r = fs::perms::owner_read, w = fs::perms::owner_write,
                       x = fs::perms::owner_exec;
        struct Case {
            const char* name;
            fs::perms file_mode;
            fs::perms folder_mode;
            int read;
            int written;
            std::string content_after;
        };
        const std::string old_table = "10\r\nAlt\r\n20\r\nAlt\r\n";
        const Case cases[] = {
            {"an unreadable file", w, r | w | x, 0, 0, old_table},
            {"a read-only file in a writable folder", r, r | w | x, 1, 0, old_table},
            // What a score file shared by all players in a system folder needs: written in place.
            {"a writable file in a read-only folder", r | w, r | x, 1, 1,
             "99\r\nNeu\r\n20\r\nAlt\r\n"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            fs::permissions(folder_, fs::perms::owner_all);
            fs::remove(file_);
            write_text(file_, old_table);
            struct stat before {};
            ::stat(file_.c_str(), &before);
            fs::permissions(file_, c.file_mode);
            fs::permissions(folder_, c.folder_mode);

            EXPECT_EQ(read_in_child(file_), c.read);
            EXPECT_EQ(rewrite_in_child(file_, "99\r\nNeu\r\n"), c.written);

            fs::permissions(folder_, fs::perms::owner_all);
            fs::permissions(file_, r | w);
            EXPECT_EQ(read_text(file_), c.content_after);
            struct stat after {};
            ::stat(file_.c_str(), &after);
            EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced, not kept";
            EXPECT_EQ(entries(), 1u) << "a temporary file was left behind";
        }
    });
}

// A score file that several players share belongs to one of them (or to a games user). Another
// player's save must not make it theirs, as a rename into the shared folder would.
TEST_F(FileStoreTest, ASharedFileOfAnotherUserKeepsItsOwner) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give the file to one user and save it as another";
    }
    const passwd* found = ::getpwnam("nobody");
    if (!found) GTEST_SKIP() << "no user 'nobody' to own the file";
    const uid_t owner = found->pw_uid;
    const gid_t owner_group = found->pw_gid;
    found = ::getpwnam("daemon");
    if (!found) GTEST_SKIP() << "no user 'daemon' to play the other player";
    const uid_t player = found->pw_uid;
    const gid_t player_group = found->pw_gid;

    write_text(file_, "10\r\nAlt\r\n20\r\nAlt\r\n");
    ASSERT_EQ(::chown(file_.c_str(), owner, owner_group), 0);
    fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                               fs::perms::group_write | fs::perms::others_read |
                               fs::perms::others_write);
    fs::permissions(folder_, fs::perms::all);  // anyone may make files here
    struct stat before {};
    ASSERT_EQ(::stat(file_.c_str(), &before), 0);

    EXPECT_EQ(
        rewrite_in_child(file_, "99\r\nNeu\r\n",
                         [&] { return ::setgid(player_group) == 0 && ::setuid(player) == 0; }),
        1);
    struct stat after {};
    ASSERT_EQ(::stat(file_.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, owner);
    EXPECT_EQ(after.st_gid, owner_group);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(read_text(file_), "99\r\nNeu\r\n20\r\nAlt\r\n");
    EXPECT_EQ(entries(), 1u) << "a temporary file was left behind";
}

TEST_F(FileStoreTest, StartUpRemovesOnlyLeftoversOfOurOwnSaves) {
    write_text(file_, "1\r\n");
    write_text(folder_ / "precious", "keep me");
    const std::string leftovers[] = {".tervik-save-Ab12Z9", ".tervik-save-xyzXYZ"};
    const std::string kept[] = {
        "high.dat",
        "precious",
        ".tervik-save-abc12",    // too short for the pattern
        ".tervik-save-abc1234",  // too long
        ".tervik-save-ab-12x",   // not a letter or digit
        "tervik-save-abcdef",
        ".tervik-save-dir123",  // a folder
        ".tervik-save-link12",  // a link, even to a regular file
        ".tervik-save-busy12",  // a save still running holds it
    };
    for (const auto& name : leftovers) write_text(folder_ / name, "10\r\nold copy\r\n");
    for (const auto& name : {"tervik-save-abcdef", ".tervik-save-abc12", ".tervik-save-abc1234",
                             ".tervik-save-ab-12x", ".tervik-save-busy12"}) {
        write_text(folder_ / name, "not ours");
    }
    fs::create_directory(folder_ / ".tervik-save-dir123");
    fs::create_symlink(folder_ / "precious", folder_ / ".tervik-save-link12");
    const int busy = ::open((folder_ / ".tervik-save-busy12").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(busy, 0);
    ASSERT_EQ(::flock(busy, LOCK_EX), 0);

    EXPECT_EQ(remove_leftover_save_files(file_.string()), 2u);
    ::close(busy);
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder_)) {
        left.insert(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::set<std::string>(std::begin(kept), std::end(kept)));
    EXPECT_EQ(read_text(folder_ / "precious"), "keep me");

    // Saves write beside the file a link points at, so that is where leftovers are looked for.
    const fs::path elsewhere = folder_ / ".tervik-save-dir123";
    fs::rename(file_, elsewhere / "high.dat");
    fs::create_symlink(elsewhere / "high.dat", file_);
    write_text(elsewhere / ".tervik-save-q1w2e3", "10\r\nold copy\r\n");
    ASSERT_TRUE(read_score_file(file_.string(), 20).has_value());
    EXPECT_FALSE(fs::exists(elsewhere / ".tervik-save-q1w2e3"));
}

// Two copies of the game in one score folder: one saves again and again while the other keeps
// starting up, each start clearing leftovers. No save may lose its temporary file to the other's
// clean-up, and no table may be lost.
TEST_F(FileStoreTest, AnotherGamesCleanUpLeavesSavesInFlightAlone) {
    write_text(file_, "0\r\nStart\r\n");
    int stop[2];
    ASSERT_EQ(::pipe(stop), 0);
    const pid_t second_game = ::fork();
    if (second_game == 0) {
        ::close(stop[1]);
        ::fcntl(stop[0], F_SETFL, O_NONBLOCK);
        char byte = 0;
        while (::read(stop[0], &byte, 1) < 0) remove_leftover_save_files(file_.string());
        ::_exit(0);
    }
    ::close(stop[0]);
    int failed = 0;
    int wrong = 0;
    for (int i = 1; i <= 300; ++i) {
        const std::string table = std::to_string(i) + "\r\nSave\r\n";
        if (!overwrite_file_start_safely(file_.string(), table)) {
            ++failed;
        } else if (read_text(file_).substr(0, table.size()) != table) {
            ++wrong;
        }
    }
    ASSERT_EQ(::write(stop[1], "x", 1), 1);
    ::close(stop[1]);
    int status = 0;
    ::waitpid(second_game, &status, 0);
    EXPECT_EQ(failed, 0) << "saves lost to the other game's clean-up";
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(entries(), 1u);
}

// A table that differs with each save, and in length too, so that some saves are shorter than
// the file they go over and keep its tail.
std::string table_of_generation(std::uint32_t g) {
    std::string out;
    for (std::uint32_t k = 0; k < 10; ++k) {
        out += std::to_string(g * 10 + k) + "\r\n";
        out += std::string((g * 7 + k * 3) % 23, static_cast<char>('a' + k)) + "\r\n";
    }
    return out;
}

std::string written_over(std::string old, const std::string& bytes) {
    if (old.size() <= bytes.size()) return bytes;
    return old.replace(0, bytes.size(), bytes);
}

struct KillLoopResult {
    int kills = 0;
    int old_tables = 0;  // the save under way when killed had not yet taken effect
    int new_tables = 0;
    std::size_t leftovers_removed = 0;
};

// A child saves table after table through the real file store and is killed at a random moment;
// then, as at the next start, leftovers are cleared and the file is read. It must hold the table
// of the last save begun or of the one before, and nothing else may be left in the folder.
KillLoopResult kill_saves_at_random(const fs::path& folder, const fs::path& file, int rounds) {
    KillLoopResult result;
    const char* seed_text = std::getenv("TERVIK_KILL_SEED");
    const auto seed = seed_text ? static_cast<std::uint32_t>(std::strtoul(seed_text, nullptr, 10))
                                : std::random_device{}();
    SCOPED_TRACE("TERVIK_KILL_SEED=" + std::to_string(seed));
    std::mt19937 random(seed);

    std::uint32_t generation = 1;
    std::string on_disk = written_over(read_text(file), table_of_generation(generation));
    EXPECT_TRUE(overwrite_file_start_safely(file.string(), table_of_generation(generation)));

    // Kill moments spread over a few saves' time, measured here (it depends on the disk).
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 10; ++i) {
        ++generation;
        on_disk = written_over(on_disk, table_of_generation(generation));
        EXPECT_TRUE(overwrite_file_start_safely(file.string(), table_of_generation(generation)));
    }
    const auto save_time = (std::chrono::steady_clock::now() - start) / 10;
    std::uniform_int_distribution<std::int64_t> delay_ns(
        0, std::chrono::nanoseconds(save_time * 3 + std::chrono::microseconds(300)).count());

    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int begun[2];
        if (::pipe(begun) != 0) {
            ADD_FAILURE() << "no pipe";
            return result;
        }
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(begun[0]);
            for (std::uint32_t g = generation + 1;; ++g) {
                if (::write(begun[1], &g, sizeof g) != sizeof g) ::_exit(2);
                if (!overwrite_file_start_safely(file.string(), table_of_generation(g))) {
                    ::_exit(3);
                }
            }
        }
        ::close(begun[1]);
        std::this_thread::sleep_for(std::chrono::nanoseconds(delay_ns(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        std::vector<std::uint32_t> generations;
        std::uint32_t g = 0;
        while (::read(begun[0], &g, sizeof g) == sizeof g) generations.push_back(g);
        ::close(begun[0]);
        if (!WIFSIGNALED(status)) {
            ADD_FAILURE() << "the saving child ended by itself, status " << status;
            return result;
        }
        ++result.kills;

        std::string before_last = on_disk;
        std::uint32_t before_generation = generation;
        for (std::size_t i = 0; i + 1 < generations.size(); ++i) {
            before_last = written_over(before_last, table_of_generation(generations[i]));
            before_generation = generations[i];
        }
        const std::uint32_t last_generation = generations.empty() ? generation : generations.back();
        const std::string after_last =
            written_over(before_last, table_of_generation(last_generation));

        result.leftovers_removed += remove_leftover_save_files(file.string());
        const auto read_back = read_score_file(file.string(), 20);
        const std::string actual = read_text(file);
        if (actual == after_last) {
            ++result.new_tables;
            generation = last_generation;
        } else if (actual == before_last) {
            ++result.old_tables;
            generation = before_generation;
        } else {
            ADD_FAILURE() << "the file is neither the old table nor the new one:\n" << actual;
            return result;
        }
        on_disk = actual;
        EXPECT_EQ(read_back, table_of_generation(generation));
        const auto entries = std::distance(fs::directory_iterator(folder), {});
        if (entries != 1) {
            ADD_FAILURE() << "a temporary file is left after the start-up clean-up";
            return result;
        }
    }
    return result;
}

int kill_rounds() {
    const char* text = std::getenv("TERVIK_KILL_ROUNDS");
    return text ? std::atoi(text) : 150;
}

TEST_F(FileStoreTest, KilledSavesLeaveTheOldOrTheNewTable) {
    write_text(file_, "");
    const KillLoopResult result = kill_saves_at_random(folder_, file_, kill_rounds());
    std::printf("%d kills: %d old tables, %d new tables, %zu leftovers removed\n", result.kills,
                result.old_tables, result.new_tables, result.leftovers_removed);
    EXPECT_EQ(result.kills, kill_rounds());
}

// Saves go in place only where the folder is not ours to write, which root's always is.
TEST_F(FileStoreTest, KilledSavesInPlaceLeaveTheOldOrTheNewTable) {
    as_ordinary_user(folder_, [&] {
        write_text(file_, "");
        fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
        const KillLoopResult result = kill_saves_at_random(folder_, file_, kill_rounds());
        std::printf("%d kills: %d old tables, %d new tables\n", result.kills, result.old_tables,
                    result.new_tables);
        EXPECT_EQ(result.kills, kill_rounds());
    });
}

}  // namespace
}  // namespace tervik
