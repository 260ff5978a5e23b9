// The score file is rewritten by replacing its start and keeping any longer tail, and a failed
// write must leave the old file exactly as it was.
#include "platform/sdl/file_store.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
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

// Runs the rewrite in a child process that `prepare` has set up (an identity, a limit), so the
// change does not leak into the test process. 1 written, 0 refused, 2 preparation failed.
int rewrite_in_child(const fs::path& file, const std::string& bytes,
                     const std::function<bool()>& prepare) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (!prepare()) ::_exit(2);
        ::_exit(overwrite_file_start_safely(file.string(), bytes) ? 1 : 0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 2;
    return WEXITSTATUS(status);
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

// Root may write anywhere, so as root the attempt runs in a child that has become "nobody".
TEST_F(FileStoreTest, UnwritableFolderFailsAndLeavesTheOldFile) {
    write_text(file_, "old scores\r\n");
    fs::permissions(file_, fs::perms::all, fs::perm_options::add);  // the file alone is writable
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read |
                                 fs::perms::others_exec);
    int written = 1;
    if (::geteuid() != 0) {
        written = overwrite_file_start_safely(file_.string(), "new") ? 1 : 0;
    } else {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody) GTEST_SKIP() << "running as root and there is no user to drop to";
        written = rewrite_in_child(file_, "new", [nobody] {
            return ::setgid(nobody->pw_gid) == 0 && ::setuid(nobody->pw_uid) == 0;
        });
    }
    ASSERT_NE(written, 2) << "could not drop to nobody";
    EXPECT_EQ(written, 0);
    EXPECT_EQ(read_text(file_), "old scores\r\n");
    EXPECT_EQ(entries(), 1u);
}

// A write that fails half-way (here: a file size limit, as a full disk would) must not leave the
// half-written temporary file behind, nor touch the old one.
TEST_F(FileStoreTest, FailedWriteRemovesTheTemporaryFile) {
    write_text(file_, "old scores\r\n");
    const int written = rewrite_in_child(file_, std::string(4096, 'x'), [] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100, 100};
        return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    });
    ASSERT_NE(written, 2);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(read_text(file_), "old scores\r\n");
    EXPECT_EQ(entries(), 1u) << "a temporary file was left behind";
}

}  // namespace
}  // namespace tervik
